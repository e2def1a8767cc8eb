"""Reads a PDF's text back with poppler (pdftotext), MuPDF (mutool draw -F txt) and
Ghostscript (txtwrite), checks it with qpdf, and compares each reader's text with the rows
of the listing. Spaces are left out of the comparison (each reader lays out gaps its own
way); characters are compared in canonical composition, and poppler's bidi marks are
dropped. Prints each fault and exits 1 when there is one.
Usage: pdf_text_check.py FILE.pdf ROWS.tsv
ROWS.tsv: name, the row's text, then the readers that read it in visual order (right-to-left
rows in a reader without bidi) or cannot read it, as "gs:visual" or "gs:skip", comma-separated."""
import subprocess
import sys
import unicodedata

# The one line mutool prints on every run, about its build rather than the file.
MUTOOL_NOTE = "warning: ICC support is not available"
BIDI_MARKS = dict.fromkeys(range(0x202A, 0x202F))


def run(args):
    done = subprocess.run(args, capture_output=True, timeout=120)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def readers(pdf):
    code, out, err = run(["pdftotext", "-layout", pdf, "-"])
    yield "poppler", code, out, err
    code, out, err = run(["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf])
    err = "\n".join(line for line in err.splitlines() if line.strip() != MUTOOL_NOTE)
    yield "mupdf", code, out, err
    code, out, err = run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", pdf])
    yield "gs", code, out, err


def squeeze(text):
    text = unicodedata.normalize("NFC", text.translate(BIDI_MARKS))
    return "".join(c for c in text if not c.isspace())


def main():
    pdf, table = sys.argv[1], sys.argv[2]
    rows = []
    with open(table, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            rule = dict(r.split(":") for r in fields[2].split(",") if r) if len(fields) > 2 else {}
            rows.append((fields[0], fields[1], rule))
    faults = []
    code, out, err = run(["qpdf", "--check", pdf])
    if code != 0 or err.strip():
        faults.append("qpdf: exit %d: %s %s" % (code, out.strip(), err.strip()))
    for reader, code, out, err in readers(pdf):
        if code != 0 or err.strip():
            faults.append("%s: exit %d, complained: %s" % (reader, code, err.strip()[:400]))
        lines = [squeeze(l) for l in out.splitlines()]
        lines = [l for l in lines if l]
        for name, text, rule in rows:
            how = rule.get(reader, "")
            if how == "skip":
                continue
            expected = squeeze(text[::-1] if how == "visual" else text)
            if expected not in lines:
                shown = "\n    ".join(lines)
                faults.append("%s: row %s not read back as %r; read:\n    %s" % (reader, name, expected, shown))
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


main()
