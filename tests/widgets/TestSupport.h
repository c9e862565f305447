#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest print Qt texts in messages and failures.
inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
