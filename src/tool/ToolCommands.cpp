// The commands that read a project and write one file: the exports and the normaliser.

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "Tool.h"

#include <cstdio>

namespace {

void Print(std::FILE* stream, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

int CountUnnamed(CDataStorage& store)
{
    int count = 0;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : group->elements)
            count += element->key.isEmpty() ? 1 : 0;
    });
    return count;
}

} // namespace

void PrintOut(const QString& line)
{
    Print(stdout, line);
}

void PrintError(const QString& line)
{
    Print(stderr, line);
}

int FailWith(const QString& message)
{
    PrintError(QStringLiteral("Ошибка: %1").arg(message));
    return kExitFailure;
}

int FailWith(const SFileError& error)
{
    return FailWith(error.ToText());
}

QString GroupPathOf(const SGroup* group)
{
    QStringList names;
    for (; group; group = group->parent)
        names.prepend(group->name);
    return names.join(QStringLiteral(" / "));
}

bool LoadProjectOrReport(CDataStorage& store, const QString& path)
{
    SFileError error;
    if (store.OpenProject(path, &error))
        return true;
    if (error.reason.isEmpty())
        error = SFileError{path, 0, 0, QStringLiteral("файл не найден")};
    FailWith(error);
    return false;
}

namespace {

int RunExport(const SToolArguments& arguments,
              bool (CDataStorage::*write)(const QString&, SFileError*))
{
    CDataStorage store;
    if (!LoadProjectOrReport(store, arguments.files[0]))
        return kExitFailure;
    SFileError error;
    if (!(store.*write)(arguments.files[1], &error))
        return FailWith(error);
    return kExitOk;
}

} // namespace

int RunExportGame(const SToolArguments& arguments)
{
    return RunExport(arguments, &CDataStorage::WriteGameXML);
}

int RunExportExcel(const SToolArguments& arguments)
{
    return RunExport(arguments, &CDataStorage::WriteExcelXML);
}

int RunSave(const SToolArguments& arguments)
{
    CDataStorage store;
    if (!LoadProjectOrReport(store, arguments.files[0]))
        return kExitFailure;
    const int unnamed = CountUnnamed(store);
    SFileError error;
    if (!store.SaveProject(arguments.files[1], &error))
        return FailWith(error);
    if (unnamed > 0)
        PrintError(QStringLiteral("Внимание: строк без идентификатора удалено: %1").arg(unnamed));
    return kExitOk;
}
