#pragma once
// What a document's pages draw with besides fonts: images, tiling patterns and alpha states,
// each written once as an object of the document however often it is drawn, and named in the
// one resource dictionary every page shares.

#include <QPointF>
#include <QSet>
#include <QString>
#include <QTransform>

#include <map>
#include <string>

class QImage;

namespace plat::detail {

class PdfFileWriter;

class PdfResources {
public:
    /// Patterns live in the page's own space: pageMatrix takes device units to it.
    PdfResources(PdfFileWriter& file, const QTransform& pageMatrix) : file_(file), pageMatrix_(pageMatrix) {}

    /// The image's name, written the first time its key is seen (alpha as a soft mask).
    std::string Image(const QImage& image, const QString& key);
    /// The name of a tiling of the image from an origin in device units.
    std::string Pattern(const QImage& tile, const QString& key, QPointF origin);
    /// The name of the graphics state that sets an alpha (0-255) for filling or stroking.
    enum class AlphaOf { Fill, Stroke };
    std::string Alpha(AlphaOf kind, int alpha);
    /// The entries of the resource dictionary for what was named, fonts apart.
    std::string Entries() const;

private:
    PdfFileWriter& file_;
    QTransform pageMatrix_;
    std::string images_;  // the dictionaries' entries
    std::string patterns_;
    std::string states_;
    std::map<QString, std::string> imageNames_;
    std::map<std::string, int> imageObjects_;
    std::map<QString, std::string> patternNames_;
    std::map<std::pair<AlphaOf, int>, std::string> stateNames_;
};

}  // namespace plat::detail
