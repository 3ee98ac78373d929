#pragma once
#include <QString>

#include <string>

// The program keeps its texts as UTF-8 std::string; Qt shows QString. The one conversion each way.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }
