#include "platform/resources.h"

#include <cstdint>

#include <QDir>
#include <QFile>
#include <QString>

namespace plat::detail {

std::optional<std::string> ResourceBytes(std::string_view kind, std::string_view name) {
    const QDir folder(QStringLiteral(":/resources/") +
                      QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    for (const QString& entry : folder.entryList(QDir::Files)) {
        if (entry.section(QLatin1Char('.'), 0, 0).compare(wanted, Qt::CaseInsensitive) != 0) {
            continue;
        }
        QFile file(folder.filePath(entry));
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return std::nullopt;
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
