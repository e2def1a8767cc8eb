/*
 * Turns images, tiled brushes and opacities into PDF objects and hands back the short names that
 * page content uses to refer to them. Each request is first looked up by key, so a repeated one
 * gets its earlier name and writes nothing. A new one goes to the file at once and is added to a
 * running list of names, which Entries joins into the body of a resource dictionary. Patterns
 * build on images, so a tile shares its samples with a plain drawing of the same key.
 */
#include "platform/printers/pdf_resources.h"

#include "platform/printers/pdf_file_writer.h"
#include "platform/printers/pdf_syntax.h"

#include <QImage>

namespace plat::detail {

// The key alone decides identity: on a hit the pixels are not looked at, so different images need
// different keys.
std::string PdfResources::Image(const QImage& image, const QString& key) {
    if (auto found = imageNames_.find(key); found != imageNames_.end()) {
        return found->second;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::string samples;
    samples.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y) {
        // QImage pads its rows to four bytes while PDF samples are packed, so rows are copied one
        // by one: at width 5, 15 bytes are taken from a 16-byte row.
        samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), static_cast<std::size_t>(rgb.width()) * 3);
    }
    const std::string size = "/Width " + std::to_string(rgb.width()) + " /Height " + std::to_string(rgb.height());
    std::string dictionary = "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceRGB /BitsPerComponent 8";
    // RGB888 has no alpha, so transparency goes into a separate gray image of the same size, one
    // byte a pixel. It is written first because the main dictionary needs its object number.
    if (image.hasAlphaChannel()) {
        const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
        std::string mask;
        mask.reserve(static_cast<std::size_t>(plain.width()) * static_cast<std::size_t>(plain.height()));
        for (int y = 0; y < plain.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(plain.constScanLine(y));
            for (int x = 0; x < plain.width(); ++x) {
                mask += static_cast<char>(qAlpha(line[x]));
            }
        }
        const int maskObject = file_.Reserve();
        file_.WriteStream(maskObject,
                          "/Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8",
                          mask);
        dictionary += " /SMask " + std::to_string(maskObject) + " 0 R";
    }
    const int object = file_.Reserve();
    file_.WriteStream(object, dictionary, samples);
    std::string name = "Im" + std::to_string(imageNames_.size() + 1);
    images_ += "/" + name + " " + std::to_string(object) + " 0 R ";
    imageObjects_.emplace(name, object);
    return imageNames_.emplace(key, std::move(name)).first->second;
}

std::string PdfResources::Pattern(const QImage& tile, const QString& key, QPointF origin) {
    // The origin is part of the key because it is fixed in the pattern's matrix; the same tile at
    // another origin needs a new pattern but reuses the image.
    const QString fullKey = QStringLiteral("%1@%2,%3").arg(key).arg(origin.x()).arg(origin.y());
    if (auto found = patternNames_.find(fullKey); found != patternNames_.end()) {
        return found->second;
    }
    const std::string image = Image(tile, key);
    const std::string w = std::to_string(tile.width());
    const std::string h = std::to_string(tile.height());
    // A pattern's matrix leads to the page's default space and ignores the transform current when
    // it is painted, so the page matrix must be included here, after the shift to the origin.
    const QTransform placement = QTransform::fromTranslate(origin.x(), origin.y()) * pageMatrix_;
    std::string dictionary = "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 " + w + " " + h +
                             "] /XStep " + w + " /YStep " + h + " /Resources <</XObject <</" + image + " " +
                             std::to_string(imageObjects_.at(image)) + " 0 R>>>> /Matrix [";
    AppendNumbers(dictionary,
                  {placement.m11(), placement.m12(), placement.m21(), placement.m22(), placement.dx(), placement.dy()},
                  6);
    dictionary += "]";
    // The cell is the image in device units, its first row at the top.
    const int object = file_.Reserve();
    // PDF draws an image in a unit square with its first row at y = 1. With h = 8 that row lands
    // at -8 + 8 = 0 and the bottom edge at 8.
    file_.WriteStream(object, dictionary, w + " 0 0 -" + h + " 0 " + h + " cm /" + image + " Do\n");
    // Appended, not "P" + ...: GCC 12 at -O3 warns falsely about the insert that makes.
    std::string name = "P";
    name += std::to_string(patternNames_.size() + 1);
    patterns_ += "/" + name + " " + std::to_string(object) + " 0 R ";
    return patternNames_.emplace(fullKey, std::move(name)).first->second;
}

std::string PdfResources::Alpha(AlphaOf kind, int alpha) {
    const auto key = std::make_pair(kind, alpha);
    if (auto found = stateNames_.find(key); found != stateNames_.end()) {
        return found->second;
    }
    const int object = file_.Reserve();
    std::string body = kind == AlphaOf::Fill ? "<</Type /ExtGState /ca " : "<</Type /ExtGState /CA ";
    // Maps 0 to 255 onto 0 to 1, so 128 becomes about 0.502.
    AppendNumber(body, alpha / 255.0, 3);
    file_.WriteObject(object, body + ">>");
    // The prefix keeps fill and stroke states of equal alpha apart, as in f128 and s128.
    std::string name = kind == AlphaOf::Fill ? "f" : "s";
    name += std::to_string(alpha);
    states_ += "/" + name + " " + std::to_string(object) + " 0 R ";
    return stateNames_.emplace(key, std::move(name)).first->second;
}

// Holds only what was requested before the call; kinds without names are left out.
std::string PdfResources::Entries() const {
    std::string entries;
    auto add = [&entries](const char* kind, const std::string& names) {
        if (!names.empty()) {
            entries += std::string(" /") + kind + " <<" + names + ">>";
        }
    };
    add("XObject", images_);
    add("Pattern", patterns_);
    add("ExtGState", states_);
    return entries;
}

}  // namespace plat::detail
