"""Checks the content streams of a PDF's pages against the rules readers rely on: each text
object closed, no path, clip, image or graphics-state save inside one, text shown only inside
one, saves and restores balanced. Prints each fault and exits 1 when there is one.
Usage: pdf_content_check.py FILE.pdf"""
import re
import sys
import zlib

TEXT_ONLY = {"Tj", "TJ", "'", '"', "Td", "TD", "Tm", "T*"}
NOT_IN_TEXT = {"q", "Q", "cm", "m", "l", "c", "v", "y", "h", "re", "S", "s", "f", "F", "f*", "B", "B*",
               "b", "b*", "n", "W", "W*", "Do", "BI", "sh"}


def tokens(data):
    """The operators of a content stream, operands skipped."""
    i, n = 0, len(data)
    while i < n:
        c = data[i:i + 1]
        if c in b" \t\r\n\f\0":
            i += 1
        elif c == b"(":
            depth, i = 1, i + 1
            while i < n and depth:
                ch = data[i:i + 1]
                if ch == b"\\":
                    i += 2
                    continue
                depth += {b"(": 1, b")": -1}.get(ch, 0)
                i += 1
        elif c == b"<" and data[i:i + 2] != b"<<":
            i = data.index(b">", i) + 1
        elif c in b"[]" or data[i:i + 2] in (b"<<", b">>"):
            i += 2 if data[i:i + 2] in (b"<<", b">>") else 1
        elif c == b"/":
            m = re.compile(rb"/[^\s/\[\]()<>{}%]*").match(data, i)
            i = m.end()
        elif c == b"%":
            while i < n and data[i:i + 1] not in b"\r\n":
                i += 1
        else:
            m = re.compile(rb"[^\s/\[\]()<>{}%]+").match(data, i)
            word = m.group().decode("latin1")
            i = m.end()
            if not re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)", word):
                yield word


def main(path):
    pdf = open(path, "rb").read()
    faults = []
    pages = 0
    for match in re.finditer(rb"<<([^<>]|<<[^<>]*>>)*>>\s*stream\r?\n", pdf):
        start = match.end()
        end = pdf.index(b"endstream", start)
        if b"/FlateDecode" not in match.group():
            continue
        try:
            data = zlib.decompress(pdf[start:end])
        except zlib.error:
            continue
        if b" cm" not in data[:80]:
            continue  # not a page's content (fonts, maps, images)
        pages += 1
        in_text, saves = False, 0
        for op in tokens(data):
            if op == "BT":
                if in_text:
                    faults.append(f"page {pages}: BT inside a text object")
                in_text = True
            elif op == "ET":
                if not in_text:
                    faults.append(f"page {pages}: ET outside a text object")
                in_text = False
            elif in_text and op in NOT_IN_TEXT:
                faults.append(f"page {pages}: {op} inside a text object")
            elif not in_text and op in TEXT_ONLY:
                faults.append(f"page {pages}: {op} outside a text object")
            if op == "q":
                saves += 1
            elif op == "Q":
                saves -= 1
                if saves < 0:
                    faults.append(f"page {pages}: Q without its q")
        if in_text:
            faults.append(f"page {pages}: a text object left open")
        if saves != 0:
            faults.append(f"page {pages}: {saves} q left unrestored")
    if pages == 0:
        faults.append("no page content found")
    for fault in sorted(set(faults))[:20]:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
