#pragma once

#include <QString>
#include <QStringView>

namespace veskar {

/// The plural category ("one", "few", "many" or "other") a language gives a whole count, by the
/// common locale data's cardinal rules: Russian tells one (1, 21, 101), few (2-4, 22-24) and
/// many (0, 5-20, 11-14, 25); English and Persian tell one (1; Persian also 0) from other;
/// Japanese, Korean, Vietnamese and Chinese have other alone. A language without rules here
/// reads other.
class PluralRules {
public:
    /// `locale` is a catalogue or locale name ("ru", "zh_CN"); its language part decides.
    static QString category(QStringView locale, qint64 count);
};

}  // namespace veskar
