#pragma once
#include <QString>
#include <QVariant>

#include <string>

// Paths are the file system's bytes. Most are UTF-8, but a folder or picture copied from an old
// share may be named in another code page: such a path is shown as text and kept as bytes, never
// turned into text and back, which would name another file.
namespace PathText {

// A name or path as text to show: bytes that are not UTF-8 and control characters become the
// replacement character U+FFFD.
QString Shown(const std::string& path);

// The path's bytes as a Qt value (the data of a list item, a property) and back, unchanged.
QVariant Keep(const std::string& path);
std::string Kept(const QVariant& value);

}  // namespace PathText
