#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show texts in failure messages rather than their bytes, and lets tests stream
// them into their own messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline std::ostream& operator<<(std::ostream& out, const QString& text)
{
    return out << text.toStdString();
}
