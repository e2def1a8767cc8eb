#include "platform/resources.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QString>

#include <cstdint>
#include <map>
#include <mutex>

namespace plat::detail {

namespace {

/// The files of one kind by their names without extension, case-folded, each the first in
/// name order to have that name: listed once, as a window's bitmaps and menus are loaded one
/// at a time and each lookup would list the folder again.
const QHash<QString, QString>& IndexOf(const QString& kind) {
    static std::mutex guard;
    static std::map<QString, QHash<QString, QString>> indexes;
    const std::lock_guard lock(guard);
    auto found = indexes.find(kind);
    if (found == indexes.end()) {
        QHash<QString, QString> index;
        const QDir folder(QStringLiteral(":/resources/") + kind);
        for (const QString& entry : folder.entryList(QDir::Files)) {
            const QString key = entry.section(QLatin1Char('.'), 0, 0).toCaseFolded();
            if (!index.contains(key)) {
                index.insert(key, folder.filePath(entry));
            }
        }
        found = indexes.emplace(kind, std::move(index)).first;
    }
    return found->second;
}

}  // namespace

std::optional<std::string> ResourceBytes(std::string_view kind, std::string_view name) {
    const QHash<QString, QString>& index = IndexOf(QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
    const auto path =
        index.constFind(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded());
    if (path == index.cend()) {
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ResourceKey(const char* name) {
    const auto value = reinterpret_cast<std::uintptr_t>(name);
    if (value > 0xFFFF) {
        return name;
    }
    // Appended, not "#" + ...: GCC 12 at -O3 warns falsely about the insert that makes.
    std::string key = "#";
    key += std::to_string(value);
    return key;
}

}  // namespace plat::detail
