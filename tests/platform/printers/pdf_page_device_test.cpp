// Pages drawn into a PDF: text that reads back character for character, fonts embedded as
// subsets, what reaches paper (pixels rendered back with pdftoppm), and a write that fails.
#include "platform/printers/pdf_page_device.h"

#include "platform/gdi.h"
#include "platform/printers.h"
#include "platform/printers/pdf_driver.h"
#include "printer_test_support.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using plat::HDC;

constexpr const char* Device = "PDF File";
// The device and port are the ones CreateDC is given, so the settings SetUp writes here are those
// of the printer under test.
constexpr const char* Section = "PDF File,PDF:";
constexpr printer_test::JobLayout Layout{100, 600, 120};

class PdfPageDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The flag outlives a single test, so it is put back before each one prints.
        printer_test::CancelJob = false;
        folder_ = printer_test::TestFolder("pdf-pages");
        // An emptied folder means that a PDF or a rendered page found later was made by this test
        // and not by an earlier run.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        printer_test::WriteSection(Section, {{"OutputFolder", folder_.string()}, {"PaperSize", "A4"}});
    }

    /// Prints the pages through the PDF printer; the path of the file it wrote.
    fs::path Print(const std::vector<std::vector<std::string>>& pages) {
        const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
        EXPECT_TRUE(dc);
        EXPECT_EQ(printer_test::PrintPages(dc, pages, "pages", Layout), 1);
        // The file takes its name from the job's title, "pages" here, as it does for "white",
        // "edge" and "ORB" in the tests below.
        return folder_ / "pages.pdf";
    }

    fs::path folder_;
};

/// Dark pixels on each page of a PDF rendered in grey at a low resolution.
std::vector<int> DarkPixelsPerPage(const fs::path& pdf, const fs::path& folder) {
    // pdftoppm adds the page number and suffix to this stem. It pads numbers to the width of the
    // last page's, so the plain names read below hold for documents of up to nine pages.
    const fs::path stem = folder / "render";
    printer_test::RunTool(
        "pdftoppm", {"-gray", "-r", "20", QString::fromStdString(pdf.string()), QString::fromStdString(stem.string())});
    std::vector<int> counts;
    // The first number without an image ends the loop, so a rendering that failed gives an empty
    // list. Callers check the number of pages before they index it.
    for (int page = 1;; ++page) {
        const fs::path image = folder / ("render-" + std::to_string(page) + ".pgm");
        std::ifstream in(image, std::ios::binary);
        if (!in) {
            break;
        }
        std::string magic;
        int width = 0;
        int height = 0;
        int maximum = 0;
        in >> magic >> width >> height >> maximum;
        // One whitespace byte separates the header from the pixels, and the extraction stops
        // before it. Just that byte is skipped, because a pixel's value may itself look like
        // whitespace.
        in.get();
        std::vector<char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        int dark = 0;
        for (const char pixel : pixels) {
            // char may be signed: without the cast a white pixel, 255, would be -1 and count as
            // dark.
            dark += static_cast<unsigned char>(pixel) < 128 ? 1 : 0;
        }
        counts.push_back(dark);
    }
    return counts;
}

TEST_F(PdfPageDeviceTest, EveryLineReadsBackAsItsCharacters) {
    struct Case {
        const char* What;
        std::string Bytes;
        std::string ReadBack;  // UTF-8
    };
    // The literals are split after \x9f because the "e" that follows is a hexadecimal digit and
    // would join the escape. The last case is not valid UTF-8, so its bytes are expected as code
    // page 1252 characters: 0x80 is the euro sign, 0x93 and 0x94 the curly quotes.
    const Case cases[] = {
        {"ASCII", "int main(void) { return 0; }", "int main(void) { return 0; }"},
        {"UTF-8 Latin letters, laid out without shaping",
         "Gr\xc3\xbc\xc3\x9f"
         "e, se\xc3\xb1or: na\xc3\xafve caf\xc3\xa9 \xc2\xbd\xc2\xb1",
         "Gr\xc3\xbc\xc3\x9f"
         "e, se\xc3\xb1or: na\xc3\xafve caf\xc3\xa9 \xc2\xbd\xc2\xb1"},
        {"UTF-8 beyond Latin, shaped", "\xcf\x80 \xe2\x89\x88 3.14 \xe2\x80\x93 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac",
         "\xcf\x80 \xe2\x89\x88 3.14 \xe2\x80\x93 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac"},
        {"a character the face lacks, drawn from a face that has it", "smile \xf0\x9f\x98\x80 ok",
         "smile \xf0\x9f\x98\x80 ok"},
        {"code page 1252 bytes", "caf\xe9 \x80 na\xefve \x93q\x94",
         "caf\xc3\xa9 \xe2\x82\xac na\xc3\xafve \xe2\x80\x9cq\xe2\x80\x9d"},
    };
    std::vector<std::string> page;
    for (const Case& c : cases) {
        page.push_back(c.Bytes);
    }
    // The cases are lines of a single page, so text in UTF-8 and text in code page 1252 must work
    // side by side in one document.
    const fs::path pdf = Print({page});
    const std::string text = printer_test::PdfText(pdf);
    for (const Case& c : cases) {
        EXPECT_NE(text.find(c.ReadBack), std::string::npos) << c.What << "\n" << text;
    }
    const std::string fonts = printer_test::RunTool("pdffonts", {QString::fromStdString(pdf.string())}).Output;
    // The space after the name matters: without it the main face, DejaVuSansMono, would match as
    // well.
    EXPECT_NE(fonts.find("+DejaVuSans "), std::string::npos) << "the face the smile comes from\n" << fonts;
}

TEST_F(PdfPageDeviceTest, EmbeddedFontsAreSubsets) {
    const fs::path pdf = Print({{"plain ASCII", "\xcf\x80 \xe2\x89\x88 shaped"}});
    const std::string fonts = printer_test::RunTool("pdffonts", {QString::fromStdString(pdf.string())}).Output;
    const std::vector<std::string> lines = printer_test::SplitLines(fonts);
    // pdffonts prints a heading and a row of dashes before its first font, so three lines are the
    // least that show one, and the loop below starts at index 2.
    ASSERT_GE(lines.size(), 3u) << fonts;
    // The columns are found by where their headings start, so the check does not depend on how
    // wide the name, type and encoding columns are.
    const std::size_t embedded = lines[0].find("emb");
    const std::size_t subset = lines[0].find("sub");
    ASSERT_NE(subset, std::string::npos) << fonts;
    // A subset's name carries six capitals and a plus before the face's own name.
    const std::regex subsetName("^[A-Z]{6}\\+DejaVuSansMono");
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].substr(embedded, 3), "yes") << lines[i];
        EXPECT_EQ(lines[i].substr(subset, 3), "yes") << lines[i];
        EXPECT_TRUE(std::regex_search(lines[i], subsetName)) << lines[i];
    }
}

TEST_F(PdfPageDeviceTest, WhiteCoversWhatIsUnderItAndTextOverWhiteShows) {
    const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(dc);
    // The count is the title's length, as for TextOut. The title also names the file that is
    // rendered at the end.
    ASSERT_GT(plat::Escape(dc, plat::STARTDOC, 5, "white", nullptr), 0);
    plat::LOGFONT font;
    font.lfHeight = 400;
    std::strcpy(font.lfFaceName, "DejaVu Sans Mono");
    const plat::HFONT big = plat::CreateFontIndirect(&font);
    const plat::HFONT previous = plat::SelectObject(dc, big);
    // The box must enclose the text drawn at (600, 550): it starts 100 units to the left and 50
    // above, and is 3500 wide and 500 high.
    const plat::RECT box{500, 500, 4000, 1000};
    const plat::HBRUSH white = plat::GetStockBrush(plat::WHITE_BRUSH);
    // Page 1: the text, then white over it. Page 2: white on blank paper, then the text.
    plat::TextOut(dc, 600, 550, "MMMMM", 5);
    plat::FillRect(dc, &box, white);
    ASSERT_GT(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 0);
    // The font is selected again on each page, so the test does not rely on a selection lasting
    // past NEWFRAME.
    plat::SelectObject(dc, big);
    plat::FillRect(dc, &box, white);
    plat::TextOut(dc, 600, 550, "MMMMM", 5);
    ASSERT_GT(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 0);
    // Page 3: the text, then blanks over it on their opaque white cells. Page 4: blanks on
    // black cells, on blank paper.
    plat::SelectObject(dc, big);
    plat::TextOut(dc, 600, 550, "MMMMM", 5);
    // In a face of fixed width five blanks take the same cells as the five letters. They have no
    // ink, so only their background can hide what is below.
    plat::TextOut(dc, 600, 550, "     ", 5);
    ASSERT_GT(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 0);
    plat::SelectObject(dc, big);
    // The background colour stays set on the context, which is why the page with black cells comes
    // last.
    plat::SetBkColor(dc, plat::RGB(0, 0, 0));
    plat::TextOut(dc, 600, 550, "     ", 5);
    ASSERT_GT(plat::Escape(dc, plat::NEWFRAME, 0, nullptr, nullptr), 0);
    ASSERT_GT(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr), 0);
    // The font is selected out of the context before it is deleted, since an object still in use
    // by a context must not be deleted.
    plat::SelectObject(dc, previous);
    plat::DeleteDC(dc);
    plat::DeleteObject(big);

    // At 20 pixels an inch, letters 400 units high are about 13 pixels tall, so five of them leave
    // far more than the 20 dark pixels asked for below, while a covered page must have none.
    const std::vector<int> dark = DarkPixelsPerPage(folder_ / "white.pdf", folder_);
    ASSERT_EQ(dark.size(), 4u);
    EXPECT_EQ(dark[0], 0) << "the white drawn after the text hides it";
    EXPECT_GT(dark[1], 20) << "text drawn after the white shows";
    EXPECT_EQ(dark[2], 0) << "the white cells of text drawn after the text hide it";
    EXPECT_GT(dark[3], 20) << "cells of another colour show on blank paper";
}

TEST_F(PdfPageDeviceTest, CharactersPastTheSheetsEdgeAreNotInTheText) {
    // An information context is enough to ask for the width and metrics, which are needed to work
    // out where the line must start before any job is begun.
    const HDC info = plat::CreateIC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(info);
    const int width = plat::GetDeviceCaps(info, plat::HORZRES);
    const plat::TEXTMETRIC metrics = printer_test::MetricsOf(info, "DejaVu Sans Mono", Layout.FontHeight);
    plat::DeleteDC(info);
    // The sheet's edge lies the unprintable quarter inch past the printable width. Three
    // characters fit before it; the rest of the line would be off the sheet.
    const int sheetRight = width + plat::detail::PdfUnitsPerInch / 4;
    const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
    ASSERT_TRUE(dc);
    const int step = metrics.tmAveCharWidth;
    // With a step of zero the position below would no longer depend on the number of characters.
    ASSERT_GT(step, 0);
    const std::string line = "ABCDEFGHIJ";
    ASSERT_GT(plat::Escape(dc, plat::STARTDOC, 4, "edge", nullptr), 0);
    plat::LOGFONT font;
    // Face and height must be those the metrics were asked for, or the step would not fit the line
    // that is drawn.
    font.lfHeight = static_cast<std::int16_t>(Layout.FontHeight);
    std::strcpy(font.lfFaceName, "DejaVu Sans Mono");
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    const plat::HFONT previous = plat::SelectObject(dc, created);
    // Counted in steps from the sheet's edge, A starts at -2.75, B at -1.75 and C at -0.75, so C
    // crosses the edge and is still kept. D starts at +0.25, wholly off the sheet, and is the
    // first to be dropped.
    plat::TextOut(dc, sheetRight - 3 * step + step / 4, 600, line.c_str(), static_cast<int>(line.size()));
    ASSERT_GT(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr), 0);
    plat::SelectObject(dc, previous);
    plat::DeleteDC(dc);
    plat::DeleteObject(created);
    const std::string pdfInfo = printer_test::PdfInfo(folder_ / "edge.pdf");
    std::smatch size;
    ASSERT_TRUE(std::regex_search(pdfInfo, size, std::regex("Page size: +([0-9.]+) x"))) << pdfInfo;
    // pdfinfo gives points, 72 to the inch, so the size is turned into device units first. The 2
    // units of tolerance take up the rounding of the sheet's size.
    EXPECT_NEAR(std::stod(size[1]) * plat::detail::PdfUnitsPerInch / 72, width + plat::detail::PdfUnitsPerInch / 2.0, 2)
        << "the printable area stands a quarter inch inside each edge";
    const std::string text = printer_test::PdfText(folder_ / "edge.pdf");
    EXPECT_NE(text.find("ABC"), std::string::npos) << text;
    // Both checks are needed: the one above shows that the line was not dropped as a whole, this
    // one that it was cut after C.
    EXPECT_EQ(text.find("ABCD"), std::string::npos) << text;
}

/// The colour of each pixel of a page rendered at 36 pixels an inch (0.06 of a 600 dpi unit).
class RenderedPage {
public:
    RenderedPage(const fs::path& pdf, int page, const fs::path& folder) {
        const fs::path stem = folder / "colour";
        // With -singlefile the name has no page number, so each page overwrites colour.ppm. The
        // constructor reads it at once into its own pixels, and an object stays valid after the
        // next page is rendered.
        printer_test::RunTool("pdftoppm",
                              {"-r", "36", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                               QString::fromStdString(pdf.string()), QString::fromStdString(stem.string())});
        std::ifstream in(folder / "colour.ppm", std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> width_ >> height_ >> maximum;
        in.get();
        // Three bytes a pixel, in the order red, green, blue.
        pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
        in.read(reinterpret_cast<char*>(pixels_.data()), static_cast<std::streamsize>(pixels_.size()));
    }
    /// The pixel at a point in device units of the printable area (origin a quarter inch in).
    QColor At(double x, double y) const {
        // 150 units are the quarter inch between the sheet's corner and the printable area. The
        // point 2000 lands on pixel (2000 + 150) * 36 / 600 = 129.
        const int px = static_cast<int>((x + 150) * 36 / 600);
        const int py = static_cast<int>((y + 150) * 36 / 600);
        // A point off the page gives an invalid colour instead of a read outside the pixels. With
        // no image read, width and height are still 0 and this holds for any point.
        if (px < 0 || py < 0 || px >= width_ || py >= height_) {
            return {};
        }
        const std::size_t at =
            (static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)) * 3;
        return QColor(pixels_[at], pixels_[at + 1], pixels_[at + 2]);
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> pixels_;
};

TEST_F(PdfPageDeviceTest, ImagesPatternsStrokesAndClipsReachThePage) {
    struct Case {
        const char* What;
        std::function<void(QPainter&)> Draw;  // within the box (1000,1000)-(3000,3000)
        QPointF Probe;
        QColor Expected;  // each component within 40
    };
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage halfBlue(20, 20, QImage::Format_ARGB32);
    // An alpha of 128 in 255 lets about half of the white paper through, so red and green come out
    // near 127 while blue stays at 255.
    halfBlue.fill(QColor(0, 0, 255, 128));
    QImage checker(2, 2, QImage::Format_RGB32);
    checker.fill(Qt::white);
    checker.setPixel(0, 0, qRgb(0, 0, 0));
    checker.setPixel(1, 1, qRgb(0, 0, 0));
    const QRectF box(1000, 1000, 2000, 2000);
    // The functions hold references to the images and the box and run only in the loop below, so
    // those must live as long as this array does.
    const Case cases[] = {
        {"an image scaled to its target", [&](QPainter& p) { p.drawImage(box, red); }, {2000, 2000}, Qt::red},
        {"an image with alpha over paper",
         [&](QPainter& p) { p.drawImage(box, halfBlue); },
         {2000, 2000},
         QColor(127, 127, 255)},
        {"the part of an image a source rectangle picks",
         [&](QPainter& p) {
             // The source rectangle picks the right pixel, the blue one. Were the whole image
             // drawn, green would cover x from 1000 to 2000, which is where the probe at 1200
             // looks.
             QImage halves(2, 1, QImage::Format_RGB32);
             halves.setPixel(0, 0, qRgb(0, 255, 0));
             halves.setPixel(1, 0, qRgb(0, 0, 255));
             p.drawImage(box, halves, QRectF(1, 0, 1, 1));
         },
         {1200, 2000},
         Qt::blue},
        {"a thick pen's stroke",
         [&](QPainter& p) {
             // A pen of 200 covers y from 1900 to 2100. The probe at 2050 is off the centre line,
             // so a stroke drawn too thin would miss it.
             p.setPen(QPen(Qt::green, 200));
             p.drawLine(QPointF(1000, 2000), QPointF(3000, 2000));
         },
         {2000, 2050},
         Qt::green},
        {"a fill in a colour with alpha",
         [&](QPainter& p) { p.fillRect(box, QColor(0, 0, 0, 128)); },
         {2000, 2000},
         QColor(127, 127, 127)},
        {"what a clip leaves out stays paper",
         [&](QPainter& p) {
             // The clip ends at x = 2000 and the fill goes on to 3000. This case probes 2600,
             // filled but clipped away, and the next one 1400, which the clip keeps.
             p.setClipRect(QRectF(1000, 1000, 1000, 2000));
             p.fillRect(box, Qt::black);
         },
         {2600, 2000},
         Qt::white},
        {"what a clip keeps is drawn",
         [&](QPainter& p) {
             p.setClipRect(QRectF(1000, 1000, 1000, 2000));
             p.fillRect(box, Qt::black);
         },
         {1400, 2000},
         Qt::black},
        {"a texture brush tiles its image",
         [&](QPainter& p) {
             // The image is 40 units wide and the probe is at 2900, so blue is found there only if
             // the image is repeated.
             QImage big(40, 40, QImage::Format_RGB32);
             big.fill(Qt::blue);
             p.fillRect(box, QBrush(big));
         },
         {2900, 2900},
         Qt::blue},
        {"a transformed painter moves what it draws",
         [&](QPainter& p) {
             // The square moves from 1000-1500 to 1500-2000. The probe at 1750 would be blank
             // paper if the translation were lost.
             p.translate(500, 500);
             p.fillRect(QRectF(1000, 1000, 500, 500), Qt::red);
         },
         {1750, 1750},
         Qt::red},
    };
    const fs::path pdf = folder_ / "shapes.pdf";
    const int file = ::open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    {
        // The margins are in points: 18 are a quarter inch, or 150 units at 600 to the inch, the
        // same offset that RenderedPage::At adds.
        const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18));
        plat::detail::PdfPageDevice pages(file, layout, 600, QStringLiteral("shapes"));
        QPainter painter;
        ASSERT_TRUE(painter.begin(&pages));
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // Saving and restoring keeps one case's pen, clip or translation from reaching the
            // pages after it.
            painter.save();
            cases[i].Draw(painter);
            painter.restore();
            // One painter stays active over the page breaks, so case i is drawn on page i + 1, the
            // number it is rendered by below.
            pages.NewPage();
        }
        // Painting must be over before Finish ends the file. The inner scope then destroys the
        // device before its descriptor is closed.
        painter.end();
        ASSERT_TRUE(pages.Finish());
    }
    ::close(file);
    // Only the tool's error output counts here: a reader that must repair or skip something in the
    // file says so there.
    const std::string reader = printer_test::RunTool("pdfinfo", {QString::fromStdString(pdf.string())}).Error;
    EXPECT_EQ(reader, "") << "the reader complained";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const QColor seen = RenderedPage(pdf, static_cast<int>(i) + 1, folder_).At(c.Probe.x(), c.Probe.y());
        // 40 leaves room for rounding and blending, while the mistakes the probes look for change
        // a component by about 127 or more.
        EXPECT_TRUE(std::abs(seen.red() - c.Expected.red()) <= 40 &&
                    std::abs(seen.green() - c.Expected.green()) <= 40 &&
                    std::abs(seen.blue() - c.Expected.blue()) <= 40)
            << c.What << ": " << seen.name().toStdString() << ", expected " << c.Expected.name().toStdString();
    }
}

/// The file with every stream uncompressed and nothing else changed, for reading its bytes.
std::string Uncompressed(const fs::path& pdf, const fs::path& folder) {
    const fs::path plain = folder / "plain.pdf";
    // Without object streams each object stands in the file as plain text that can be searched.
    // Content is not normalised, so strings keep the raw bytes of their glyph codes.
    printer_test::RunTool("qpdf", {"--stream-data=uncompress", "--normalize-content=n", "--object-streams=disable",
                                   QString::fromStdString(pdf.string()), QString::fromStdString(plain.string())});
    return printer_test::ReadAll(plain);
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping occurrences count too: "aa"
    // is found twice in "aaa".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

/// One job of lines in a face, with a document title of its own when one is given.
fs::path PrintLines(const fs::path& folder, const char* face, int weight, const std::vector<std::string>& lines,
                    const char* documentTitle) {
    const HDC dc = plat::CreateDC("PDF", Device, "PDF:", nullptr);
    EXPECT_TRUE(dc);
    // The title is set before STARTDOC, so it is known when the document begins. With none given,
    // the job's name is left to serve as title.
    if (documentTitle != nullptr) {
        EXPECT_TRUE(plat::SetJobDocumentTitle(dc, documentTitle));
    }
    // The job's name is fixed, so a second call writes ORB.pdf again. A test that prints more than
    // once must be done with the file by then.
    EXPECT_GT(plat::Escape(dc, plat::STARTDOC, 3, "ORB", nullptr), 0);
    plat::LOGFONT font;
    font.lfHeight = static_cast<std::int16_t>(Layout.FontHeight);
    font.lfWeight = static_cast<std::int16_t>(weight);
    std::strcpy(font.lfFaceName, face);
    const plat::HFONT created = plat::CreateFontIndirect(&font);
    const plat::HFONT previous = plat::SelectObject(dc, created);
    int y = Layout.Margin;
    for (const std::string& line : lines) {
        // The length is in bytes, not characters: a Hebrew letter counts as two.
        plat::TextOut(dc, Layout.Margin, y, line.c_str(), static_cast<int>(line.size()));
        y += Layout.LineStep;
    }
    EXPECT_GT(plat::Escape(dc, plat::ENDDOC, 0, nullptr, nullptr), 0);
    plat::SelectObject(dc, previous);
    plat::DeleteDC(dc);
    plat::DeleteObject(created);
    return folder / "ORB.pdf";
}

TEST_F(PdfPageDeviceTest, AFaceIsOneFontOfTwoByteGlyphCodesEachMappedToItsCharacter) {
    // Plain ASCII, letters that are shaped, more distinct glyphs than one byte holds.
    std::vector<std::string> lines = {"AB"};
    for (const auto& [first, last] :
         {std::pair{0x3A3u, 0x3CAu}, std::pair{0x410u, 0x450u}, std::pair{0x100u, 0x180u}}) {
        for (char32_t c = first; c < last; c += 32) {
            std::u32string piece;
            // Pieces hold up to 32 characters. The first range has 39 and gives lines of 32 and 7,
            // where the minimum stops the second at the range's end.
            for (char32_t d = c; d < std::min<char32_t>(c + 32, last); ++d) {
                piece += d;
            }
            lines.push_back(QString::fromStdU32String(piece).toStdString());
        }
    }
    const fs::path pdf = PrintLines(folder_, "DejaVu Sans Mono", 400, lines, nullptr);
    const std::string bytes = Uncompressed(pdf, folder_);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(100);
    // The expected numbers are asked of Qt and not of the code under test. A glyph's number does
    // not depend on the size, so the 100 pixels set above are arbitrary.
    const QList<quint32> glyphs = QRawFont::fromFont(font).glyphIndexesForString(QStringLiteral("AB"));
    ASSERT_EQ(glyphs.size(), 2);
    std::string shown = "(";
    for (const quint32 glyph : glyphs) {
        // High byte first: glyph 36 is written as 00 24. Appending single characters keeps the
        // zero bytes, which a C string would end at.
        shown += static_cast<char>(glyph >> 8);
        shown += static_cast<char>(glyph & 0xFF);
    }
    shown += ")Tj";
    char unicode[32];
    // The entry as the map writes it: with glyph 36 for A it is "<0024> <0041>".
    std::snprintf(unicode, sizeof unicode, "<%04X> <0041>", glyphs[0]);
    struct Case {
        const char* What;
        std::string Part;
        std::size_t Count;  // 0: at least once
    };
    const Case cases[] = {
        {"one composite font for the face, whatever the number of its glyphs", "/Encoding /Identity-H", 1},
        {"its glyph numbers are its codes", "/CIDToGIDMap /Identity", 1},
        {"a line's string holds two bytes a glyph, the glyph's number", shown, 0},
        {"each code reads back as its character", unicode, 1},
    };
    for (const Case& c : cases) {
        if (c.Count == 0) {
            EXPECT_GE(Occurrences(bytes, c.Part), 1U) << c.What;
        } else {
            EXPECT_EQ(Occurrences(bytes, c.Part), c.Count) << c.What;
        }
    }
    // A ToUnicode map does not match this, as its text has /CMapName and /CMapType but no /Type
    // entry.
    EXPECT_EQ(Occurrences(bytes, "/Type /CMap"), 0U) << "no code maps of one-byte fonts are left";
    EXPECT_EQ(Occurrences(bytes, "/Subtype /Type3"), 0U) << "no character was missing";
    const std::string text = printer_test::PdfText(pdf);
    // Whole lines are looked for, so a wrong entry in the map or characters out of order would
    // fail even though the counts above are right.
    for (const std::string& line : lines) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(PdfPageDeviceTest, EachMissingCharacterIsABoxOfItsOwnThatReadsBackAsIt) {
    // Characters no face has: unassigned code points.
    const fs::path pdf =
        PrintLines(folder_, "DejaVu Sans Mono", 400, {"x\xcd\xb8y\xcd\xb9z\xcd\xb8", "\xcd\xb8\xcd\xb9"}, nullptr);
    const std::string bytes = Uncompressed(pdf, folder_);
    // The two characters occur five times over two lines, and the font and each code's entry still
    // appear once: a box is shared by all its uses in the document.
    EXPECT_EQ(Occurrences(bytes, "/Subtype /Type3"), 1U) << "the boxes are one outline font";
    EXPECT_EQ(Occurrences(bytes, "<00> <0378>"), 1U) << "the first missing character has a code of its own";
    EXPECT_EQ(Occurrences(bytes, "<01> <0379>"), 1U) << "the second too";
    const std::string text = printer_test::PdfText(pdf);
    EXPECT_NE(text.find("x\xcd\xb8y\xcd\xb9z\xcd\xb8"), std::string::npos) << text;
    // The second line holds nothing but boxes: the page shows their ink.
    const std::vector<int> dark = DarkPixelsPerPage(pdf, folder_);
    ASSERT_EQ(dark.size(), 1U);
    EXPECT_GT(dark[0], 4) << "the boxes show";
}

TEST_F(PdfPageDeviceTest, BoldMadeByStrokingReachesOutlineFontsThroughTheirOwnGlyphs) {
    // A family with no bold face of its own: bold is drawn. The missing character's box is an
    // outline font, which readers do not stroke by the text's mode: its glyphs stroke themselves.
    const fs::path pdf = PrintLines(folder_, "DejaVu Math TeX Gyre", 700, {"A\xcd\xb8"}, nullptr);
    const std::string bytes = Uncompressed(pdf, folder_);
    // Mode 2 fills and then strokes the text, mode 0 only fills. Both must occur, since the line
    // mixes a letter of the composite font with a box.
    EXPECT_GE(Occurrences(bytes, "2 Tr\n"), 1U) << "the composite font is stroked by the mode";
    EXPECT_GE(Occurrences(bytes, "0 Tr\n"), 1U) << "the outline font is not";
    // The width and the round join are set inside the glyph's procedure. One missing character
    // means one procedure, hence exactly one match.
    EXPECT_EQ(Occurrences(bytes, " w 1 j\n"), 1U) << "the box's procedure strokes with its own width";
    // B fills and strokes a path by the nonzero rule, B* by the even-odd rule, and either will do.
    // The newlines make the operator stand on a line of its own.
    EXPECT_TRUE(std::regex_search(bytes, std::regex("\nB\\*?\n"))) << "and fills and strokes its path";
}

TEST_F(PdfPageDeviceTest, TheDocumentCarriesItsTitleAndAnIdentifier) {
    struct Case {
        const char* DocumentTitle;  // null: none set
        const char* Expected;
    };
    // Parentheses delimit strings in a PDF, so the second title reads back whole only if the
    // writer keeps them apart from the delimiters. With no title set, the job's name is expected.
    const Case cases[] = {
        {"listing.c", "listing.c"},
        {"(standard input)", "(standard input)"},
        {nullptr, "ORB"},
    };
    for (const Case& c : cases) {
        const fs::path pdf = PrintLines(folder_, "DejaVu Sans Mono", 400, {"text"}, c.DocumentTitle);
        std::smatch title;
        const std::string info = printer_test::PdfInfo(pdf);
        ASSERT_TRUE(std::regex_search(info, title, std::regex("Title: +([^\n]*)"))) << info;
        EXPECT_EQ(title[1], c.Expected);
        // The file is read as it was written, not through qpdf, which writes a trailer of its own.
        const std::string bytes = printer_test::ReadAll(pdf);
        // The identifier is 16 bytes in hexadecimal, given twice. The back reference demands that
        // both be equal, as they are in a file that has not been updated since it was made.
        EXPECT_TRUE(std::regex_search(bytes, std::regex("trailer\n<<[^>]*/ID \\[<([0-9A-F]{32})> <\\1>\\]>>")))
            << "a trailer with the file's identifier";
        // Each case prints to the same name, so the file is removed to keep the next case from
        // reading this one's output.
        fs::remove(pdf);
    }
}

TEST_F(PdfPageDeviceTest, ARightToLeftWordTurnsWithinALineThatKeepsItsOrder) {
    // A line number, a Hebrew word, a Latin one: the word reads right to left in its place.
    const fs::path pdf = PrintLines(folder_, "DejaVu Sans Mono", 400, {"1 \xd7\xa9\xd7\x9c ab"}, nullptr);
    // This output lists each word with its box in points from the sheet's left edge, so the order
    // on paper can be checked apart from the order of the text.
    const std::string boxes =
        printer_test::RunTool("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"}).Output;
    auto left = [&](const std::string& word) {
        std::smatch m;
        // The word must fill the whole element, from ">" to "<", so "1" is not found inside a
        // longer word. A word that is absent fails the test and counts as 0, which lets the
        // remaining comparisons run.
        EXPECT_TRUE(std::regex_search(boxes, m, std::regex("xMin=\"([0-9.]+)\"[^>]*>" + word + "<"))) << word;
        return m.empty() ? 0.0 : std::stod(m[1]);
    };
    const double one = left("1");
    const double shin = left("\xd7\xa9");
    const double lamed = left("\xd7\x9c");
    const double ab = left("ab");
    // From points to units, less the quarter inch outside the printable area: 30 points are 250
    // units, which is 100 from where drawing starts.
    EXPECT_NEAR(one * 600 / 72 - 150, Layout.Margin, 30) << "the line starts where it was drawn\n" << boxes;
    EXPECT_LT(one, lamed) << boxes;
    // The string holds shin before lamed. Read from right to left, the first letter has the
    // greater x.
    EXPECT_LT(lamed, shin) << "the word's first letter stands right of its second";
    EXPECT_LT(shin, ab) << "what follows the word stays after it";
}

TEST(PdfPageDevice, AWriteThatFailsFailsTheDocument) {
    struct Case {
        const char* Path;
        bool Written;
        int Error;
    };
    // /dev/full refuses each write with "no space left", and /dev/null accepts them. The second
    // case shows that the failure comes from the writing and not from the drawing.
    const Case cases[] = {
        {"/dev/full", false, ENOSPC},
        {"/dev/null", true, 0},
    };
    for (const Case& c : cases) {
        const int file = ::open(c.Path, O_WRONLY);
        ASSERT_GE(file, 0) << c.Path;
        {
            const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
            plat::detail::PdfPageDevice pages(file, layout, 600, QStringLiteral("full"));
            QPainter painter;
            ASSERT_TRUE(painter.begin(&pages)) << c.Path;
            QFont font(QStringLiteral("DejaVu Sans Mono"));
            font.setPixelSize(80);
            painter.setFont(font);
            // Enough pages that the document outgrows any buffer before it ends.
            for (int page = 0; page < 40; ++page) {
                // 60 lines a page, 100 units apart, end at y = 6000, within the 6600 units of a
                // Letter sheet, so none is left out for being off the page.
                for (int line = 0; line < 60; ++line) {
                    painter.drawText(QPointF(100, 100 + line * 100),
                                     QStringLiteral("page %1 line %2 of a long listing").arg(page).arg(line));
                }
                pages.NewPage();
            }
            painter.end();
            // The result is only asked for at the end: painting and page breaks go on after a
            // failed write, and Finish must still report it.
            EXPECT_EQ(pages.Finish(), c.Written) << c.Path;
            // The system's error number is kept until after Finish, so a caller can say why the
            // document failed. It is 0 when the writes went through.
            EXPECT_EQ(pages.WriteError(), c.Error) << c.Path;
        }
        ::close(file);
    }
}

}  // namespace
