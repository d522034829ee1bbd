#pragma once

#include "base/Status.h"

#include <QString>

class TemplateStore;

// "模板数据备份": a copy of the open template database in a file the user names.
class StoreBackup {
public:
    // Writes a consistent copy (a snapshot taken in one read transaction, compacted) that
    // opens with the database password, under a scratch name beside the target, checks it,
    // and only then puts it in the target's place; an existing target is replaced in one
    // step or kept as it was. The template database itself is refused as a target.
    static Status write(TemplateStore& store, const QString& target);
};
