#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace veskar {

struct ProcessResult {
    int exitCode = -1;
    QByteArray out;
};

/// Runs one of the independent readers to its end with `input` on its standard input; a
/// reader that cannot be started is a test failure (scripts/install-deps.sh installs them).
ProcessResult runReader(const QString& program, const QStringList& arguments, const QByteArray& input = {});

/// One field of protoc's text output: a name (the field number when decoded without a layout)
/// with a value or with nested fields.
struct TextField {
    std::string name;
    std::string value;  ///< unescaped text, or the digits of a number
    std::vector<TextField> fields;
    bool nested = false;
};

/// Reads protoc's text output: "name: value" and "name {" ... "}".
std::vector<TextField> parseText(const QByteArray& bytes);
/// The fields called `name`, in order.
std::vector<const TextField*> named(const std::vector<TextField>& fields, const std::string& name);

}  // namespace veskar
