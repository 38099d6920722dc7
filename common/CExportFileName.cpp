/*
 * Strips a title down to a usable file name, or takes the fallback, and supplies the translated
 * text-file filter.
 */
#include "common/CExportFileName.h"

#include <QCoreApplication>

namespace {

bool isForbidden(QChar ch)
{
    static const QString kReserved = QStringLiteral("\\/:*?\"<>|");
    return kReserved.contains(ch) || ch.category() == QChar::Other_Control
           || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator;
}

} // namespace

QString CExportFileName::propose(const QString &name, const QString &fallback)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar ch : name) {
        if (!isForbidden(ch))
            safe.append(ch);
    }
    // Trimming follows the filter because dropping a character can expose a blank at either end:
    // "/ a" is first cut to " a" and then to "a".
    safe = safe.trimmed();
    // Only dots would name the folder itself or its parent.
    if (safe.isEmpty() || safe.count(QLatin1Char('.')) == safe.size())
        return fallback;
    return safe;
}

QString CExportFileName::textFilter()
{
    return QCoreApplication::translate("CExportFileName", "Text files (*.txt)");
}
