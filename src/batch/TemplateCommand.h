#pragma once

#include <QString>
#include <QStringList>

// mojian-batch template export|import|copy: a template as one file, and back.
//
//   template export --template ID --out FILE   writes the template to FILE (名称.mjt)
//   template import FILE                       adds the file's template, prints its new 编号
//   template copy --template ID                duplicates a template, prints the new 编号
//
// The words come after "template"; the program folder was set before. Returns the process's
// exit status: 0 done, 1 refused or failed, 2 a wrong call.
namespace TemplateCommand {
bool isTemplateCommand(const QStringList& arguments); // "template" is the command word
int run(const QStringList& arguments);
QString usage();
} // namespace TemplateCommand
