/*
 * Runs an outside decoder as a child process and turns protoc's text output into a tree of fields.
 * runReader passes the input and collects the exit code and output; parseText then reads such
 * output line by line, using unescape for quoted values. named searches a single level and does
 * not descend into nested fields.
 */
#include "ReaderTools.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace veskar {

namespace {

// Undoes the C escapes protoc writes in quoted values (octal bytes included).
std::string unescape(const std::string& quoted)
{
    std::string out;
    // Starts after the opening quote and stops before the closing one.
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        if (quoted[i] != '\\') {
            out.push_back(quoted[i]);
            continue;
        }
        const char c = quoted[++i];
        if (c >= '0' && c <= '7') {
            // An octal escape is three digits: \303 becomes the byte 0xC3. The loop's own step
            // passes the third digit.
            out.push_back(static_cast<char>(std::stoi(quoted.substr(i, 3), nullptr, 8)));
            i += 2;
        } else {
            out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c);
        }
    }
    return out;
}

}  // namespace

ProcessResult runReader(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        ADD_FAILURE() << program.toStdString() << " could not be started (scripts/install-deps.sh installs it)";
        return {};
    }
    process.write(input);
    // Signals the end of input, which a reader of standard input waits for.
    process.closeWriteChannel();
    process.waitForFinished();
    return {process.exitCode(), process.readAllStandardOutput()};
}

std::vector<TextField> parseText(const QByteArray& bytes)
{
    std::vector<TextField> root;
    std::vector<std::vector<TextField>*> stack{&root};
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const std::string line = rawLine.trimmed().toStdString();
        if (line.empty()) {
            continue;
        }
        if (line == "}") {
            stack.pop_back();
            continue;
        }
        TextField field;
        if (line.back() == '{') {
            // Drops the space and brace: "5 {" gives "5".
            field.name = line.substr(0, line.size() - 2);
            field.nested = true;
            stack.back()->push_back(field);
            // This pointer stays valid because the enclosing list grows again only after the
            // closing brace has popped it.
            stack.push_back(&stack.back()->back().fields);
            continue;
        }
        const auto colon = line.find(": ");
        field.name = line.substr(0, colon);
        const std::string value = line.substr(colon + 2);
        field.value = value.front() == '"' ? unescape(value) : value;
        stack.back()->push_back(field);
    }
    return root;
}

std::vector<const TextField*> named(const std::vector<TextField>& fields, const std::string& name)
{
    std::vector<const TextField*> out;
    for (const TextField& f : fields) {
        if (f.name == name) {
            out.push_back(&f);
        }
    }
    return out;
}

}  // namespace veskar
