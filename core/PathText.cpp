/*
 * Turns path bytes into text for display, and wraps the same bytes in a QVariant so that they come
 * back unchanged.
 */
#include "core/PathText.h"

#include <QByteArray>

namespace PathText {

QString Shown(const std::string& path) {
    QString text = QString::fromUtf8(path.data(), qsizetype(path.size()));
    // Tabs and newlines are control characters too.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control) c = QChar::ReplacementCharacter;
    return text;
}

QVariant Keep(const std::string& path) { return QByteArray(path.data(), qsizetype(path.size())); }

std::string Kept(const QVariant& value) { return value.toByteArray().toStdString(); }

}  // namespace PathText
