#include "platform/resources.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace plat::detail {

std::optional<std::string> ResourceBytes(std::string_view kind, std::string_view name) {
    const QDir folder(QStringLiteral(":/resources/") + QString::fromUtf8(kind.data(), static_cast<qsizetype>(kind.size())));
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

}  // namespace plat::detail
