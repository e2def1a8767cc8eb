/*
 * Turns the text of a dialog template into a DialogTemplate or an error text. Run cuts the text
 * into lines and hands them to ParseLine, which splits a line into words and fills the shared
 * dialog_ by keyword; control lines go on to ParseControl. The first failure is kept in error_ and
 * ends the loop, so a partly filled dialog never leaves the parser. A Parser serves one text,
 * since its members are not reset between runs.
 */
#include "platform/user/dialog_template.h"

#include "platform/user/resource_lexer.h"

#include <array>
#include <charconv>
#include <utility>

namespace plat::detail {
namespace {

struct StyleName {
    std::string_view Name;
    DWORD Value;
};

// The BS_ button types are numbers within BS_TYPEMASK, not separate bits, so joining two of them
// can yield a different type. A control line should name just one.
constexpr std::array StyleNames{
    StyleName{"WS_OVERLAPPED", WS_OVERLAPPED},
    StyleName{"WS_POPUP", WS_POPUP},
    StyleName{"WS_CHILD", WS_CHILD},
    StyleName{"WS_MINIMIZE", WS_MINIMIZE},
    StyleName{"WS_VISIBLE", WS_VISIBLE},
    StyleName{"WS_DISABLED", WS_DISABLED},
    StyleName{"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    StyleName{"WS_CLIPCHILDREN", WS_CLIPCHILDREN},
    StyleName{"WS_MAXIMIZE", WS_MAXIMIZE},
    StyleName{"WS_CAPTION", WS_CAPTION},
    StyleName{"WS_BORDER", WS_BORDER},
    StyleName{"WS_DLGFRAME", WS_DLGFRAME},
    StyleName{"WS_VSCROLL", WS_VSCROLL},
    StyleName{"WS_HSCROLL", WS_HSCROLL},
    StyleName{"WS_SYSMENU", WS_SYSMENU},
    StyleName{"WS_THICKFRAME", WS_THICKFRAME},
    StyleName{"WS_GROUP", WS_GROUP},
    StyleName{"WS_TABSTOP", WS_TABSTOP},
    StyleName{"WS_MINIMIZEBOX", WS_MINIMIZEBOX},
    StyleName{"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX},
    StyleName{"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    StyleName{"DS_MODALFRAME", DS_MODALFRAME},
    StyleName{"DS_SETFONT", DS_SETFONT},
    StyleName{"BS_PUSHBUTTON", BS_PUSHBUTTON},
    StyleName{"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON},
    StyleName{"BS_CHECKBOX", BS_CHECKBOX},
    StyleName{"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},
    StyleName{"BS_RADIOBUTTON", BS_RADIOBUTTON},
    StyleName{"BS_3STATE", BS_3STATE},
    StyleName{"BS_AUTO3STATE", BS_AUTO3STATE},
    StyleName{"BS_GROUPBOX", BS_GROUPBOX},
    StyleName{"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON},
    StyleName{"BS_OWNERDRAW", BS_OWNERDRAW},
    StyleName{"ES_LEFT", ES_LEFT},
    StyleName{"ES_CENTER", ES_CENTER},
    StyleName{"ES_RIGHT", ES_RIGHT},
    StyleName{"ES_MULTILINE", ES_MULTILINE},
    StyleName{"ES_UPPERCASE", ES_UPPERCASE},
    StyleName{"ES_LOWERCASE", ES_LOWERCASE},
    StyleName{"ES_PASSWORD", ES_PASSWORD},
    StyleName{"ES_AUTOVSCROLL", ES_AUTOVSCROLL},
    StyleName{"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    StyleName{"ES_NOHIDESEL", ES_NOHIDESEL},
    StyleName{"ES_READONLY", ES_READONLY},
    StyleName{"SS_LEFT", SS_LEFT},
    StyleName{"SS_CENTER", SS_CENTER},
    StyleName{"SS_RIGHT", SS_RIGHT},
    StyleName{"SS_ICON", SS_ICON},
    StyleName{"LBS_NOTIFY", LBS_NOTIFY},
    StyleName{"LBS_SORT", LBS_SORT},
    StyleName{"LBS_NOREDRAW", LBS_NOREDRAW},
    StyleName{"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
    StyleName{"LBS_STANDARD", LBS_STANDARD},
};

// The whole word must be a decimal integer that fits an int. "12" and "-5" pass; an empty word,
// "12px" and "+3" give none, because from_chars must succeed and also stop at the end of the word.
std::optional<int> Number(const std::string& word) {
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [at, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || at != end) {
        return std::nullopt;
    }
    return value;
}

class Parser {
public:
    DialogParse Run(std::string_view text) {
        std::size_t start = 0;
        while (start <= text.size() && error_.empty()) {
            // Without a further newline the end is the text's size, so start becomes size + 1 and
            // the loop stops. A text that ends in a newline yields one last empty line.
            const std::size_t end = std::min(text.find('\n', start), text.size());
            ++line_;
            ParseLine(text.substr(start, end - start));
            start = end + 1;
        }
        // Only the dialog line is required. Style, caption, font and control lines may be missing
        // or stand before it.
        if (error_.empty() && !seenDialog_) {
            error_ = "no dialog line";
        }
        DialogParse result;
        if (error_.empty()) {
            result.Dialog = std::move(dialog_);
        } else {
            result.Error = error_;
        }
        return result;
    }

private:
    // The first failure wins, so a later and more general message cannot replace it.
    void Fail(const std::string& what) {
        if (error_.empty()) {
            error_ = "line " + std::to_string(line_) + ": " + what;
        }
    }

    // Appends count numbers to out, starting at words[first]. Words beyond that range are not
    // looked at, so callers check for extra ones themselves. words must hold at least the keyword,
    // which the message quotes.
    bool Numbers(const std::vector<std::string>& words, std::size_t first, std::size_t count, std::vector<int>& out) {
        if (words.size() < first + count) {
            Fail("'" + words[0] + "' needs " + std::to_string(count) + " numbers");
            return false;
        }
        for (std::size_t i = first; i < first + count; ++i) {
            const std::optional<int> value = Number(words[i]);
            if (!value) {
                Fail("'" + words[i] + "' is not a number");
                return false;
            }
            out.push_back(*value);
        }
        return true;
    }

    // No names at all give 0, a valid style; none is returned only for an unknown name, after the
    // error is set.
    std::optional<DWORD> Styles(const std::vector<std::string>& words, std::size_t first) {
        DWORD style = 0;
        for (std::size_t i = first; i < words.size(); ++i) {
            const std::optional<DWORD> value = StyleNamed(words[i]);
            if (!value) {
                Fail("unknown style name '" + words[i] + "'");
                return std::nullopt;
            }
            style |= *value;
        }
        return style;
    }

    void ParseLine(std::string_view raw) {
        if (IsResourceComment(raw)) {
            return;
        }
        // Styles may be joined with '|', as they are written in code.
        const std::optional<std::vector<std::string>> split = SplitResourceLine(raw, "|");
        if (!split) {
            Fail("text without its closing quote");
            return;
        }
        if (split->empty()) {
            return;  // nothing but separators, such as a lone '|'
        }
        const std::vector<std::string>& words = *split;
        const std::string& keyword = words[0];
        if (keyword == "dialog") {
            std::vector<int> numbers;
            if (seenDialog_) {
                Fail("a second dialog line");
            } else if (Numbers(words, 1, 4, numbers)) {
                // The keyword and four numbers make five words; Numbers has only made sure that
                // there are not fewer.
                if (words.size() > 5) {
                    Fail("'dialog' takes only position and size");
                    return;
                }
                seenDialog_ = true;
                dialog_.X = numbers[0];
                dialog_.Y = numbers[1];
                dialog_.Width = numbers[2];
                dialog_.Height = numbers[3];
            }
        } else if (keyword == "style") {
            // Several style lines add up, while a later caption or font line replaces the earlier
            // one.
            if (const std::optional<DWORD> style = Styles(words, 1); style) {
                dialog_.Style |= *style;
            }
        } else if (keyword == "caption") {
            if (words.size() != 2 || !IsQuotedWord(words[1])) {
                Fail("'caption' takes one quoted text");
                return;
            }
            // The first character only marks the word as quoted and is not part of the text.
            dialog_.Caption = words[1].substr(1);
        } else if (keyword == "font") {
            std::vector<int> numbers;
            if (!Numbers(words, 1, 1, numbers)) {
                return;
            }
            // Numbers has checked just the first two words, so the count must be tested before
            // words[2] is read.
            if (words.size() != 3 || !IsQuotedWord(words[2]) || numbers[0] <= 0) {
                Fail("'font' takes a size in points and a quoted face name");
                return;
            }
            dialog_.Font = DialogFont{numbers[0], words[2].substr(1)};
        } else if (keyword == "control") {
            ParseControl(words);
        } else {
            Fail("unknown keyword '" + keyword + "'");
        }
    }

    void ParseControl(const std::vector<std::string>& words) {
        DialogControl control;
        std::vector<int> numbers;
        // Keyword, id, class, four numbers and text make eight words. This test comes first
        // because the ones below index up to words[7] directly.
        if (words.size() < 8) {
            Fail("'control' needs id, class, x, y, width, height and a quoted text");
            return;
        }
        const std::optional<int> id = Number(words[1]);
        // The range takes in both the signed and the unsigned reading of a 16-bit id. BuildDialog
        // narrows it to a WORD, so -1 and 65535 name the same control.
        if (!id || *id < -32768 || *id > 65535) {
            Fail("'" + words[1] + "' is not a control id");
            return;
        }
        // A quoted class skips Numbers, so no error is set yet and one is added below. If Numbers
        // failed, it has already reported the exact word or count.
        if (IsQuotedWord(words[2]) || !Numbers(words, 3, 4, numbers)) {
            if (error_.empty()) {
                Fail("a control class is a name, not a text");
            }
            return;
        }
        if (!IsQuotedWord(words[7])) {
            Fail("the control's text must be quoted");
            return;
        }
        // Style names start at the ninth word and may be left out.
        const std::optional<DWORD> style = Styles(words, 8);
        if (!style) {
            return;
        }
        control.Id = *id;
        control.ClassName = words[2];
        control.X = numbers[0];
        control.Y = numbers[1];
        control.Width = numbers[2];
        control.Height = numbers[3];
        control.Text = words[7].substr(1);
        control.Style = *style | WS_CHILD | WS_VISIBLE;
        dialog_.Controls.push_back(std::move(control));
    }

    // Raised before a line is parsed, so messages count from 1, with comment and empty lines
    // included.
    int line_ = 0;
    // Set only once the position and size have been accepted.
    bool seenDialog_ = false;
    DialogTemplate dialog_;
    std::string error_;
};

}  // namespace

// The comparison is exact, including case: "ws_tabstop" is not found.
std::optional<DWORD> StyleNamed(std::string_view name) {
    for (const StyleName& style : StyleNames) {
        if (style.Name == name) {
            return style.Value;
        }
    }
    return std::nullopt;
}

DialogParse ParseDialogTemplate(std::string_view text) { return Parser().Run(text); }

}  // namespace plat::detail
