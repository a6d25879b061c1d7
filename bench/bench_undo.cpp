// The memory the undo history keeps, against the size of what changed:
// deleting a group of 10,000 strings (the strings move into the history,
// nothing is copied), and importing 100,000 texts (the history keeps one
// entry per changed string and the text it replaced). Heap bytes in use
// (glibc's mallinfo2, every arena) before and after each step.
//
// bench_undo [STRINGS=100000] [GROUP=10000]

#include "CDataStorage.h"
#include "ProjectEditor.h"
#include "TranslationMerge.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <malloc.h>

#include <cstdio>

namespace {

// Each string holds one text per code here, so 100,000 strings make 1,000,000 texts. Import
// targets "ru", which has to be in this list for its replacing case to find texts to replace.
const QStringList codes = {QStringLiteral("ru"), QStringLiteral("en"), QStringLiteral("de"),
                           QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("it"),
                           QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ja"),
                           QStringLiteral("zh")};

// Callers subtract one reading from another, so whatever was on the heap before the first one
// cancels out.
long long HeapInUse()
{
    malloc_trim(0);
    return static_cast<long long>(mallinfo2().uordblks);
}

// The length depends only on the lengths of the code and the number: "ru" and "xx" with the same i
// give different texts of equal length, which Import relies on.
QString Text(const QString& code, int i)
{
    return QStringLiteral("Текст %1 строки номер %2 для проверки").arg(code).arg(i);
}

// Keys run from key_<from> to key_<from + count - 1>, so calls on one store need ranges that do
// not overlap. Import builds the same keys to find the strings again.
void AddStrings(CDataStorage& store, SGroup* group, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        auto* element = new SElement;
        element->key = QStringLiteral("key_%1").arg(i);
        element->comment = QStringLiteral("комментарий");
        for (const QString& code : codes)
            element->texts.insert(code, Text(code, i));
        store.AddElement(group, element);
    }
}

double MiB(long long bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

// Expects inGroup to be at most strings. With 100000 and 10000, the first group gets keys 0 to
// 89999 and the measured one 90000 to 99999.
void DeleteGroup(int strings, int inGroup)
{
    CDataStorage store;
    store.languages = codes;
    store.rootGroup = new SGroup;
    auto* other = new SGroup;
    other->parent = store.rootGroup;
    store.rootGroup->children.append(other);
    AddStrings(store, other, 0, strings - inGroup);
    // Read after the other strings exist and before the group is allocated, so groupBytes covers
    // the group, its strings and the growth of the lists that take them in.
    const long long beforeGroup = HeapInUse();
    auto* menu = new SGroup;
    menu->name = QStringLiteral("Меню");
    menu->parent = store.rootGroup;
    store.rootGroup->children.append(menu);
    AddStrings(store, menu, strings - inGroup, inGroup);
    const long long groupBytes = HeapInUse() - beforeGroup;

    // Built before the next reading, so the editor's own memory is not charged to the deletion.
    CProjectEditor history(store);
    const long long beforeDelete = HeapInUse();
    history.DeleteGroup(menu);
    // The strings are already part of beforeDelete, so moving them adds nothing. Had they been
    // duplicated on the heap, the ratio would come near 1.
    const long long kept = HeapInUse() - beforeDelete;
    std::printf("| delete a group of %d strings (of %d) | %.2f MiB | %.3f MiB | %.4f |\n", inGroup, strings,
                MiB(groupBytes), MiB(kept), double(kept) / double(groupBytes));
}

// Imports a text for every string into `code`; `replacing`: the strings
// hold a text of the same length there already.
void Import(int strings, bool replacing)
{
    CDataStorage store;
    store.languages = codes;
    store.rootGroup = new SGroup;
    AddStrings(store, store.rootGroup, 0, strings);
    const QString code = QStringLiteral("ru");
    if (!replacing)
        for (SElement* element : qAsConst(store.allElements))
            element->texts.remove(code);
    TranslationMap translation;
    long long changedBytes = 0;
    for (int i = 0; i < strings; ++i) {
        const QString text = Text(QStringLiteral("xx"), i);
        // Counts the characters alone, two bytes each, without string headers: the text for i = 7
        // has 36 characters and adds 72 bytes.
        changedBytes += text.size() * qint64(sizeof(QChar));
        translation[QStringLiteral("key_%1").arg(i).toStdString()] = text;
    }
    CProjectEditor history(store);
    {
        // The merge fills this list with what it replaced, and the history then takes it over. The
        // scope ends before the heap is read, so the local list is gone by then.
        std::vector<STextChange> previous;
        store.FillTranslateFromExcel(code, translation, EDamageRule::None, &previous);
        history.ImportMerged(code, std::move(previous));
    }
    translation.clear();
    const long long withHistory = HeapInUse();
    // Measured backwards, by what dropping the history gives back: a reading from before the merge
    // would also count the new texts in the store.
    history.ProjectReplaced();
    const long long kept = withHistory - HeapInUse();
    std::printf("| import %d texts %s | %.2f MiB | %.3f MiB | %.4f |\n", strings,
                replacing ? "replacing texts of the same length" : "into a language without texts",
                MiB(changedBytes), MiB(kept), double(kept) / double(changedBytes));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // An argument that is not a number reads as 0.
    const int strings = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int inGroup = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10000;
    std::printf("| change | size of what changed | kept by the history | ratio |\n|---|---:|---:|---:|\n");
    DeleteGroup(strings, inGroup);
    Import(strings, false);
    Import(strings, true);
    return 0;
}
