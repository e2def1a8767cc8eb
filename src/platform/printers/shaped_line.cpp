#include "platform/printers/shaped_line.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace plat::detail {
namespace {

/// A glyph of the line a character's glyphs were found to be, and where Qt said that
/// character's glyph stands.
struct Claim {
    std::size_t Run = 0;
    std::size_t Glyph = 0;
    QPointF AskedAt;
};

/// A glyph Qt gives for a range of characters.
struct Asked {
    QRawFont Face;
    quint32 Glyph = 0;
    QPointF At;
};

bool SameGlyph(const Claim& a, const Claim& b) { return a.Run == b.Run && a.Glyph == b.Glyph; }

}  // namespace

void ShapeLine(const QString& text, const QFont& font, const QPaintDevice* device, std::vector<ShapedRun>& runs) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    // The glyphs are asked for once for the line and once a character: shaped once, kept.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        runs.clear();
        return;
    }
    const QPointF baseline(line.x(), line.y() + line.ascent());
    const QList<QGlyphRun> whole = line.glyphRuns();
    runs.resize(static_cast<std::size_t>(whole.size()));
    for (qsizetype r = 0; r < whole.size(); ++r) {
        ShapedRun& run = runs[static_cast<std::size_t>(r)];
        run.Font = whole[r].rawFont();
        run.Glyphs.clear();
        const QList<quint32> glyphs = whole[r].glyphIndexes();
        const QList<QPointF> at = whole[r].positions();
        for (qsizetype k = 0; k < glyphs.size() && k < at.size(); ++k) {
            run.Glyphs.push_back(ShapedGlyph{glyphs[k], at[k] - baseline, {}});
        }
    }
    // Qt tells which glyphs show a range of characters, not which characters a glyph shows.
    // Characters are taken in the text's order, and a run's glyphs are shown in that order:
    // a character's glyph is the one Qt put where it put the glyph of the character before
    // (the two are one cluster), else its run's next glyph. Where Qt puts a range's glyphs
    // is only near where it puts the line's (a soft hyphen before them moves them by its
    // advance), but alike for every range after it.
    std::vector<std::size_t> next(runs.size(), 0);
    std::vector<Claim> cluster;  // its glyphs in their order
    std::u32string clusterText;
    auto shareOut = [&] {
        std::sort(cluster.begin(), cluster.end(),
                  [](const Claim& a, const Claim& b) { return a.Run != b.Run ? a.Run < b.Run : a.Glyph < b.Glyph; });
        const std::size_t count = cluster.size();
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t begin = clusterText.size() * k / count;
            const std::size_t end = clusterText.size() * (k + 1) / count;
            runs[cluster[k].Run].Glyphs[cluster[k].Glyph].Text += clusterText.substr(begin, end - begin);
        }
        cluster.clear();
        clusterText.clear();
    };
    // What Qt gives for a range of characters: its glyphs, each in its face and place.
    std::vector<Asked> asked;
    auto ask = [&](qsizetype from, qsizetype count, std::vector<Asked>* into) {
        std::size_t glyphCount = 0;
        for (const QGlyphRun& piece : line.glyphRuns(static_cast<int>(from), static_cast<int>(count))) {
            const QList<quint32> glyphs = piece.glyphIndexes();
            glyphCount += static_cast<std::size_t>(glyphs.size());
            if (into != nullptr) {
                const QRawFont face = piece.rawFont();
                const QList<QPointF> at = piece.positions();
                for (qsizetype k = 0; k < glyphs.size() && k < at.size(); ++k) {
                    into->push_back(Asked{face, glyphs[k], at[k] - baseline});
                }
            }
        }
        return glyphCount;
    };
    auto alike = [&](const Asked& a, const Claim& c) {
        return runs[c.Run].Glyphs[c.Glyph].Glyph == a.Glyph && std::abs(c.AskedAt.x() - a.At.x()) < 1e-6 &&
               std::abs(c.AskedAt.y() - a.At.y()) < 1e-6 && runs[c.Run].Font == a.Face;
    };
    std::vector<Claim> claims;
    qsizetype clusterStart = 0;
    std::size_t clusterCount = 0;  // the glyphs Qt gives for the cluster's characters
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const auto character =
            static_cast<char32_t>(pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode());
        asked.clear();
        const std::size_t count = ask(i, length, &asked);
        bool joins = std::any_of(asked.begin(), asked.end(), [&](const Asked& a) {
            return std::any_of(cluster.begin(), cluster.end(), [&](const Claim& c) { return alike(a, c); });
        });
        if (joins) {
            // Glyphs alike in one place (boxes, marks without advance) may still be two: the
            // character is of the cluster when the two have fewer glyphs together than apart.
            const std::size_t together = ask(clusterStart, i + length - clusterStart, nullptr);
            joins = together < clusterCount + count;
            clusterCount = together;
        }
        if (!joins) {
            shareOut();
            clusterStart = i;
            clusterCount = count;
        }
        claims.clear();
        for (const Asked& a : asked) {
            auto taken = [&](const Claim& c) {
                return std::any_of(claims.begin(), claims.end(), [&](const Claim& o) { return SameGlyph(o, c); });
            };
            if (joins) {
                if (auto same = std::find_if(cluster.begin(), cluster.end(),
                                             [&](const Claim& c) { return !taken(c) && alike(a, c); });
                    same != cluster.end()) {
                    claims.push_back(Claim{same->Run, same->Glyph, a.At});
                    continue;
                }
            }
            // The nearest run of the face whose glyphs still to come hold this one.
            std::optional<Claim> best;
            double distance = 0;
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (runs[r].Font != a.Face) {
                    continue;
                }
                const std::vector<ShapedGlyph>& candidates = runs[r].Glyphs;
                for (std::size_t g = next[r]; g < candidates.size(); ++g) {
                    if (candidates[g].Glyph == a.Glyph) {
                        const double away = std::abs(candidates[g].Position.x() - a.At.x());
                        if (!best || away < distance) {
                            best = Claim{r, g, a.At};
                            distance = away;
                        }
                        break;
                    }
                }
            }
            if (best) {
                next[best->Run] = best->Glyph + 1;
                claims.push_back(*best);
            }
        }
        clusterText += character;
        for (const Claim& claim : claims) {
            auto known =
                std::find_if(cluster.begin(), cluster.end(), [&](const Claim& c) { return SameGlyph(c, claim); });
            if (known != cluster.end()) {
                known->AskedAt = claim.AskedAt;
            } else {
                cluster.push_back(claim);
            }
        }
        i += length;
    }
    shareOut();
    // Right-to-left runs side by side (a word's letters from one face, its spaces from
    // another) are given in reading order, as the painter draws them.
    for (qsizetype r = 0; r < whole.size();) {
        qsizetype end = r;
        while (end < whole.size() && (whole[end].flags() & QGlyphRun::RightToLeft) != 0) {
            ++end;
        }
        std::reverse(runs.begin() + r, runs.begin() + end);
        r = std::max(end, r + 1);
    }
}

}  // namespace plat::detail
