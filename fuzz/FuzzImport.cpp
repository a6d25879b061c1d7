/*
 * Runs arbitrary bytes through the import reader and checks what the reader, the summary and the
 * merge say against each other. FuzzImport loads the input on a thread with a small stack, merges
 * each offered language into one small project, and ends with the save and read-back check.
 * CheckExportsReadBack goes the other way: it writes a given project through the export formats
 * and compares what the reader returns with the store. A broken rule ends in FuzzFailure, while an
 * input refused with a reason is a normal result.
 */
#include "FuzzSupport.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "TranslationImport.h"

#include <QSet>
#include <QThread>

#include <memory>

namespace {

// Also records the value, so a second call with the same one returns false.
bool Unique(QSet<QString>& seen, const QString& value)
{
    if (seen.contains(value))
        return false;
    seen.insert(value);
    return true;
}

// Identifiers that the seed files use, so that merges really change texts.
void BuildSmallProject(CDataStorage& store)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    auto* menu = new SGroup;
    menu->name = QStringLiteral("Меню");
    menu->parent = store.rootGroup;
    store.rootGroup->children.append(menu);
    // The last string has no identifier, so the project also covers a string that cannot be
    // matched by key.
    const char* keys[] = {"title", "menu_start", "pause", "quote", "a", "k", ""};
    int i = 0;
    for (const char* key : keys) {
        auto* element = new SElement;
        element->key = QString::fromUtf8(key);
        // The line break and the double space would show up as a difference if a save and
        // read-back folded white space.
        element->texts.insert(QStringLiteral("en"), QStringLiteral("line 1\nline  2"));
        // Strings alternate, beginning with the root: title, pause, a and the one without a key go
        // there, the other three into the menu. Each must also be added to allElements, as this
        // code fills the lists by hand.
        element->texts.insert(QStringLiteral("ru"), QStringLiteral("текст"));
        (i++ % 2 ? menu : store.rootGroup)->elements.append(element);
        store.allElements.append(element);
    }
}

// The window reads an import file on a worker thread with the process's
// stack limit, 8 MiB by default, which a recursion by depth exhausts only at
// some 200,000 levels: more than an input of 64 KiB can nest. On a stack of
// 256 KiB the 9,000 levels such an input holds are enough to show one.
bool LoadOnSmallStack(CTranslationReader& reader, const QString& path, const SFileFormat& format,
                      SFileError* error)
{
    bool loaded = false;
    const std::unique_ptr<QThread> thread(QThread::create([&] { loaded = reader.Load(path, format, error); }));
    // Takes effect only when set before start(). The value is 262,144 bytes.
    thread->setStackSize(256 << 10);
    thread->start();
    // The thread writes loaded, reader and error through references, so none of them may be read,
    // nor the thread object destroyed, before it has finished.
    thread->wait();
    return loaded;
}

} // namespace

void CheckExportsReadBack(CDataStorage& store)
{
    QSet<QString> keys;
    // Empty keys are left out before the test for repeats, so several strings without an
    // identifier do not end the check.
    for (const SElement* element : store.allElements)
        if (!element->key.isEmpty() && !Unique(keys, element->key))
            return;
    QSet<QString> codes;
    for (const QString& code : store.languages)
        if (!Unique(codes, code))
            return;
    for (const SFileFormat& format : FileFormats()) {
        if (!format.write || !format.read || format.oneLanguage)
            continue;
        const QString suffix = QStringLiteral(".%1.%2").arg(format.id, format.extension);
        const QString path = ScratchPath(suffix.toUtf8().constData());
        SFileError error;
        if (!format.write(store, path, QString(), &error))
            FuzzFailure("a project that saves cannot be exported", error.ToText());
        CTranslationReader reader;
        if (!reader.Load(path, format, &error))
            FuzzFailure("our own export does not read back", error.ToText());
        // Compares lists, so a different order fails as well as a missing or extra language.
        if (reader.OfferedLanguages() != store.languages)
            FuzzFailure("our own export offers other languages than the project lists");
        for (const QString& code : store.languages) {
            const TranslationMap translation = reader.Assemble(code);
            for (const SElement* element : store.allElements) {
                const QString text = element->texts.value(code);
                if (element->key.isEmpty() || text.isEmpty())
                    continue;
                const auto found = translation.find(element->key.toStdString());
                // An exact comparison: one lost space or altered line break is enough to fail.
                if (found == translation.end() || found->second != text)
                    FuzzFailure("a text changed through an export and its import",
                                format.label + QStringLiteral(": ") + element->key + QStringLiteral(" / ") + code);
            }
        }
    }
}

// The id must be one that FindFileFormat knows, since its result is dereferenced unchecked.
void FuzzImport(const uint8_t* data, size_t size, const char* formatId)
{
    CTranslationReader reader;
    SFileError error;
    if (!LoadOnSmallStack(reader, WriteScratchFile(data, size), *FindFileFormat(QString::fromLatin1(formatId)),
                          &error)) {
        if (error.reason.isEmpty())
            FuzzFailure("an import file was refused without a reason");
        return;
    }
    for (const SFileError& refused : reader.RefusedLanguages())
        if (refused.reason.isEmpty())
            FuzzFailure("a language was refused without a reason");
    CDataStorage store;
    BuildSmallProject(store);
    for (const QString& code : reader.OfferedLanguages()) {
        // Has to come before the merge, which changes the texts the summary counts against. If it
        // foresees 3 changes, the merge must report 3. The languages share one store, so each
        // later one meets the results of those before it.
        const SImportSummary summary = reader.Summarize(store, code);
        int changed = 0;
        if (!reader.Merge(store, code, &changed, &error))
            FuzzFailure("the merge ran out of memory for", code);
        if (changed != summary.changed)
            FuzzFailure("the summary and the merge disagree for", code);
    }
    CheckProjectRoundTrip(store);
}
