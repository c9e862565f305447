/*
 * Turns the JSON of a catalogue into tables of keys, texts and plural forms, answers lookups from
 * them and puts arguments into {name} places. Loading tries a fast byte reader first; when that
 * refuses, its partial tables are dropped and a general SAX reader goes over the same bytes from
 * the start, either accepting them or giving the reason for the error. Both readers store the
 * "other" form as the plain text of a plural key, so a lookup without a category still finds a
 * text. Lookups hand out pointers into the tables, which last no longer than those.
 */
#include "l10n/MessageLookup.h"

#include <QFile>
#include <QSet>
#include <QUtf8StringView>

#include <nlohmann/json.hpp>

namespace veskar {

namespace {

// ASCII letters, digits and underscores, not starting with a digit. Braces around anything else,
// such as {0} or {}, stay ordinary text.
bool isPlaceholderName(QStringView name)
{
    if (name.isEmpty() || name[0].isDigit())
        return false;
    for (QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            return false;
    }
    return true;
}

// Calls found(start, length, name) for each {name} of the message.
template<typename Found> void forEachPlaceholder(const QString& message, Found found)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype open = message.indexOf(u'{', from);
        if (open < 0)
            return;
        const qsizetype close = message.indexOf(u'}', open + 1);
        if (close < 0)
            return;
        const QStringView name = QStringView(message).mid(open + 1, close - open - 1);
        if (isPlaceholderName(name)) {
            found(open, close - open + 1, name);
            from = close + 1;
        } else {
            // Resumes just after the opening brace, not after the closing one, so a stray brace
            // cannot hide a placeholder: in "{a {b}" the name "a {b" is refused, then the brace at
            // 3 gives "b".
            from = open + 1;
        }
    }
}

// Reads a catalogue, a flat object of texts, in one pass without building a document: a
// document that keeps its keys in order finds each key by a linear search, which made reading
// a catalogue of a thousand messages a noticeable part of start-up. As with a document, a key
// given twice keeps its first place and its last text.
class CatalogueReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit CatalogueReader(qsizetype expectedSize)
    {
        m_keys.reserve(expectedSize);
        m_messages.reserve(expectedSize);
    }

    bool wasObject() const { return m_wasObject; }
    // The keys in order, each once (a key given twice is rare: dropped only then), and the texts;
    // both are handed over, the reader is done with them.
    QStringList takeKeys()
    {
        // Each distinct key is in exactly one of the two tables, so the counts differ only when a
        // key was given twice. Call this before takeMessages: with the texts moved out the counts
        // would differ and the scan would run needlessly.
        if (m_keys.size() != m_messages.size() + m_withoutText.size()) {
            QSet<QString> seen;
            m_keys.removeIf([&seen](const QString& key) {
                const bool again = seen.contains(key);
                seen.insert(key);
                return again;
            });
        }
        return std::move(m_keys);
    }
    QHash<QString, QString> takeMessages() { return std::move(m_messages); }
    QHash<QString, QHash<QString, QString>> takeForms() { return std::move(m_forms); }
    // The first key, in the catalogue's order, whose value is not a text; null when none.
    QString firstKeyWithoutText() const
    {
        if (m_withoutText.isEmpty())
            return QString();
        // The set has no order, so the key list is walked to find the first. It must therefore run
        // before takeKeys empties that list.
        for (const QString& key : std::as_const(m_keys)) {
            if (m_withoutText.contains(key))
                return key;
        }
        return QString();
    }

    bool null() override { return nonText(); }
    bool boolean(bool) override { return nonText(); }
    bool number_integer(number_integer_t) override { return nonText(); }
    bool number_unsigned(number_unsigned_t) override { return nonText(); }
    bool number_float(number_float_t, const string_t&) override { return nonText(); }
    bool binary(binary_t&) override { return nonText(); }
    bool string(string_t& value) override
    {
        // A text directly inside a plural object is one form of the key read last at the top
        // level.
        if (m_depth == 2 && m_inForms) {
            m_forms[m_key].insert(m_form, QString::fromStdString(value));
            return true;
        }
        // Deeper texts are skipped but parsing goes on; a text as the whole document returns
        // false, which stops the parser.
        if (m_depth != 1)
            return m_depth > 1;
        // A later text redeems a key whose earlier value was not a text, as the last value counts.
        m_withoutText.remove(m_key);
        m_messages.insert(m_key, QString::fromStdString(value));
        return true;
    }
    bool start_object(std::size_t) override
    {
        if (m_depth == 0)
            m_wasObject = true;
        else if (m_depth == 1) {
            // Plural forms: a text per category, one of them "other".
            m_inForms = true;
            // The key counts as having no text until end_object finds an "other" form. Dropping
            // the earlier text and forms keeps a repeated key from mixing old and new ones.
            m_messages.remove(m_key);
            m_forms.remove(m_key);
            // An object nested among the forms disqualifies the whole plural value; end_object
            // then leaves the key marked as without text.
            m_withoutText.insert(m_key);
        } else if (m_depth == 2 && m_inForms)
            m_inForms = false;
        ++m_depth;
        return true;
    }
    bool key(string_t& value) override
    {
        // Depth tells the two kinds of key apart: message keys at 1, plural categories at 2. Keys
        // nested deeper are ignored.
        if (m_depth == 1) {
            m_key = QString::fromStdString(value);
            m_keys.append(m_key);
        } else if (m_depth == 2)
            m_form = QString::fromStdString(value);
        return true;
    }
    bool end_object() override
    {
        --m_depth;
        // Back at depth 1, the value just closed belongs to m_key. For {"a": {"one": "x", "other":
        // "y"}} the forms of a are kept and "y" also becomes its plain text.
        if (m_depth == 1) {
            const auto forms = m_forms.constFind(m_key);
            if (m_inForms && forms != m_forms.cend() && forms->contains(QStringLiteral("other"))) {
                m_messages.insert(m_key, forms->value(QStringLiteral("other")));
                m_withoutText.remove(m_key);
            } else
                m_forms.remove(m_key);
            m_inForms = false;
        }
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (m_depth == 1)
            nonText();
        ++m_depth;
        // False only for an array as the whole document, which stops the parse; an array as a
        // message value was noted above and is read past.
        return m_depth > 1;
    }
    bool end_array() override
    {
        --m_depth;
        return true;
    }
    // Returning false makes sax_parse report failure by its result instead of an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A value that is not a text: refused at the top, noted for its key inside the object.
    bool nonText()
    {
        // A number, boolean or null among the plural forms spoils the whole object, even if it
        // also has an "other" text.
        if (m_depth == 2)
            m_inForms = false;
        if (m_depth == 1) {
            m_messages.remove(m_key);
            m_withoutText.insert(m_key);
        }
        return m_depth >= 1;
    }

    QStringList m_keys;
    QHash<QString, QString> m_messages;
    QHash<QString, QHash<QString, QString>> m_forms;
    // Number of objects and arrays now open: 0 outside the document, 1 among the message keys, 2
    // inside a message's value.
    int m_depth = 0;
    bool m_wasObject = false;
    // True while the open value at depth 2 is a plural object with nothing found so far that rules
    // it out.
    bool m_inForms = false;
    QString m_key;
    QString m_form;
    QSet<QString> m_withoutText;
};

// The catalogues as they are written: one flat object from key to text. Read here byte by byte
// without a general parser, which spends about a hundred instructions a byte and made reading
// the catalogue a tenth of the work before the first window. Anything else (a value that is not
// a text, nesting, a syntax error, text that is not UTF-8) is left to the general reader, which
// says what is wrong; none means that.
class FlatCatalogue {
public:
    // Keeps bare pointers into the bytes, so the array must outlive the reader. The cursor only
    // moves forward, so an object reads once.
    explicit FlatCatalogue(const QByteArray& json) : m_at(json.constData()), m_end(json.constData() + json.size()) { }

    bool read()
    {
        // Checked once for the whole input, because fromUtf8 in readText would silently put
        // replacement characters for bad bytes.
        if (!QUtf8StringView(m_at, m_end - m_at).isValidUtf8())
            return false;
        m_messages.reserve((m_end - m_at) / 40 + 1);
        skipBlanks();
        if (!take('{'))
            return false;
        skipBlanks();
        if (take('}'))
            return atEnd();
        while (true) {
            QString key;
            QString text;
            skipBlanks();
            if (!readText(key))
                return false;
            skipBlanks();
            if (!take(':'))
                return false;
            skipBlanks();
            if (m_at != m_end && *m_at == '{') {
                if (!readForms(key, text))
                    return false;
            } else {
                if (!readText(text))
                    return false;
                // If the key came earlier with plural forms, they must go, or a lookup by category
                // would still return the old text.
                m_forms.remove(key);
            }
            // A key given twice keeps its first place and its last text.
            if (!m_messages.contains(key))
                m_keys.append(key);
            m_messages.insert(key, text);
            skipBlanks();
            if (take('}'))
                return atEnd();
            if (!take(','))
                return false;
        }
    }
    QStringList takeKeys() { return std::move(m_keys); }
    QHash<QString, QString> takeMessages() { return std::move(m_messages); }
    QHash<QString, QHash<QString, QString>> takeForms() { return std::move(m_forms); }

private:
    // An object of plural forms, each a text, "other" among them; `other` gets that one.
    bool readForms(const QString& key, QString& other)
    {
        QHash<QString, QString> forms;
        // The caller has already seen this brace, so the result needs no check.
        take('{');
        skipBlanks();
        while (true) {
            QString category;
            QString text;
            skipBlanks();
            if (!readText(category))
                return false;
            skipBlanks();
            if (!take(':'))
                return false;
            skipBlanks();
            if (!readText(text))
                return false;
            forms.insert(category, text);
            skipBlanks();
            if (take('}'))
                break;
            if (!take(','))
                return false;
        }
        // Without "other" there is no plain text to fall back on, so the general reader gets to
        // report the key.
        if (!forms.contains(QStringLiteral("other")))
            return false;
        other = forms.value(QStringLiteral("other"));
        m_forms.insert(key, std::move(forms));
        return true;
    }
    bool atEnd()
    {
        skipBlanks();
        return m_at == m_end;
    }
    void skipBlanks()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    bool take(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // Four hex digits after "\u".
    bool readUnit(char16_t& unit)
    {
        // Checked before indexing, so the four digits are never read past the end.
        if (m_end - m_at < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(m_at[i]);
            if (digit < 0)
                return false;
            // Each digit shifts the earlier ones up: 0041 gives 4, then 4 * 16 + 1 = 65, the
            // letter A.
            unit = char16_t(unit * 16 + digit);
        }
        m_at += 4;
        return true;
    }
    // Appends to out, so callers pass an empty string. Stretches without escapes are converted in
    // one piece rather than byte by byte.
    bool readText(QString& out)
    {
        if (!take('"'))
            return false;
        const char* run = m_at;
        while (true) {
            if (m_at == m_end)
                return false;
            // Unsigned, as bytes of non-ASCII characters are 0x80 and above; as a signed char they
            // would be negative and fail the control character test below.
            const auto c = static_cast<unsigned char>(*m_at);
            if (c < 0x20)
                return false;
            if (c != '"' && c != '\\') {
                ++m_at;
                continue;
            }
            // A run ends only at a quote or backslash, bytes that never occur inside a multi-byte
            // UTF-8 character, so no character is cut in two.
            out += QString::fromUtf8(run, m_at - run);
            ++m_at;
            if (c == '"')
                return true;
            if (m_at == m_end)
                return false;
            const char escaped = *m_at++;
            switch (escaped) {
            case '"':
            case '\\':
            case '/':
                out += QLatin1Char(escaped);
                break;
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                char16_t unit = 0;
                if (!readUnit(unit))
                    return false;
                if (QChar::isLowSurrogate(unit))
                    return false;
                out += QChar(unit);
                if (QChar::isHighSurrogate(unit)) {
                    char16_t low = 0;
                    if (!take('\\') || !take('u') || !readUnit(low) || !QChar::isLowSurrogate(low))
                        return false;
                    out += QChar(low);
                }
                break;
            }
            default:
                return false;
            }
            // The next run starts after the escape: for a\nb, "a" is added, then the line break,
            // then "b" at the closing quote.
            run = m_at;
        }
    }

    const char* m_at;
    const char* m_end;
    QStringList m_keys;
    QHash<QString, QString> m_messages;
    QHash<QString, QHash<QString, QString>> m_forms;
};

}  // namespace

// Null when the file cannot be opened or its content is refused. The error pointer may be null,
// and is written only on failure.
std::unique_ptr<MessageLookup> MessageLookup::fromFile(const QString& localeName, const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return nullptr;
    }
    return fromJson(localeName, file.readAll(), error);
}

std::unique_ptr<MessageLookup> MessageLookup::fromJson(const QString& localeName, const QByteArray& json,
    QString* error)
{
    if (FlatCatalogue flat(json); flat.read()) {
        std::unique_ptr<MessageLookup> lookup(new MessageLookup);
        lookup->m_localeName = localeName;
        lookup->m_keys = flat.takeKeys();
        lookup->m_messages = flat.takeMessages();
        lookup->m_forms = flat.takeForms();
        return lookup;
    }
    // Most messages are short: about one per forty bytes.
    CatalogueReader reader(json.size() / 40 + 1);
    // Runs without exceptions and refuses anything but blanks after the closing brace.
    const bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &reader);
    if (!parsed || !reader.wasObject()) {
        if (error)
            *error = QStringLiteral("catalogue %1 is not a JSON object").arg(localeName);
        return nullptr;
    }
    const QString withoutText = reader.firstKeyWithoutText();
    // Tests for null, not empty, because an empty text is a legal JSON key and must be reported
    // too.
    if (!withoutText.isNull()) {
        if (error)
            *error = QStringLiteral("catalogue %1: the message of %2 is not a text").arg(localeName, withoutText);
        return nullptr;
    }
    std::unique_ptr<MessageLookup> lookup(new MessageLookup);
    lookup->m_localeName = localeName;
    lookup->m_keys = reader.takeKeys();
    lookup->m_messages = reader.takeMessages();
    lookup->m_forms = reader.takeForms();
    return lookup;
}

// Null means the key is missing, which differs from a pointer to an empty text.
const QString* MessageLookup::message(const QString& key) const
{
    const auto found = m_messages.constFind(key);
    return found == m_messages.cend() ? nullptr : &found.value();
}

const QString* MessageLookup::message(const QString& key, const QString& category) const
{
    const auto forms = m_forms.constFind(key);
    if (forms != m_forms.cend()) {
        const auto form = forms->constFind(category);
        if (form != forms->cend())
            return &form.value();
    }
    // A key without forms, or without this category, gets its plain text: with only "one" and
    // "other" given, asking for "few" returns the "other" text.
    return message(key);
}

// Only the message is scanned, so braces inside an argument's value are not replaced in turn. When
// two arguments share a name, the first wins.
QString MessageLookup::apply(const QString& message, const MessageArguments& arguments)
{
    if (arguments.isEmpty())
        return message;
    QString result;
    result.reserve(message.size());
    qsizetype copied = 0;
    forEachPlaceholder(message, [&](qsizetype start, qsizetype length, QStringView name) {
        for (const auto& [argumentName, value] : arguments) {
            if (argumentName == name) {
                result += QStringView(message).mid(copied, start - copied);
                result += value;
                // Moves only on a match, so an unmatched placeholder is copied as it stands: "{a}
                // of {b}" with b = 5 adds the first 7 characters, then 5, sets this to 10 and
                // gives "{a} of 5".
                copied = start + length;
                return;
            }
        }
    });
    result += QStringView(message).mid(copied);
    return result;
}

QStringList MessageLookup::placeholders(const QString& message)
{
    QStringList names;
    // Names come in message order, repeated as often as they occur. They are copied, since the
    // view points into the message.
    forEachPlaceholder(message, [&](qsizetype, qsizetype, QStringView name) { names.append(name.toString()); });
    return names;
}

}  // namespace veskar
