#pragma once

#include "batch/BatchArguments.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// The commands of mojian-batch and their options, each described once: parsing, the checks
// between options and both usage texts walk these tables, so that giving a command a new
// option is one entry in BatchOptions.cpp.
namespace BatchOptions {

using Command = BatchArguments::Command;

// How a command takes one of its options.
enum class Use {
    Required,
    Optional,
    Together, // optional, but given with its neighbours of the same use or not at all
    Either, // optional, and at most one of its neighbours of the same use
};

struct Option {
    QString name; // without the dashes
    QString valueName; // empty: a switch
    QString description;
    // Stores the value (empty for a switch) and says what is wrong with it, empty when nothing.
    std::function<QString(BatchArguments&, const QString&)> store;
    // The commands that take it, in no particular order.
    QList<std::pair<Command, Use>> uses;

    QString dashed() const { return QStringLiteral("--") + name; }
    // As the usage texts write it: "--out DIR", "--background".
    QString withValue() const { return valueName.isEmpty() ? dashed() : dashed() + QLatin1Char(' ') + valueName; }
};

struct Subcommand {
    Command command;
    QString name;
    QString argument; // the one positional argument; empty: none
    QString missingArgument; // what is said when the argument is missing
    std::function<void(BatchArguments&, const QString&)> storeArgument;
    QStringList description;
};

// A command's options in table order, cut into groups: neighbours that are both Together or
// both Either form one group, any other option is a group of its own.
struct Group {
    Use use;
    QList<const Option*> options;
};

// Every option but the program folder, in the order the usage texts show them; Together and
// Either neighbours group by this order.
const QList<Option>& allOptions();
const QList<Subcommand>& subcommands();
const Subcommand* subcommand(const QString& name); // nullptr: no command of that name
const Subcommand& subcommand(Command command); // not Help
// Taken before the command's name and after it.
const Option& programFolder();
const Option& quiet();
QList<Group> groups(Command command);

} // namespace BatchOptions
