#include "FuzzSupport.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "TranslationImport.h"

namespace {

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
    const char* keys[] = {"title", "menu_start", "pause", "quote", "a", "k", ""};
    int i = 0;
    for (const char* key : keys) {
        auto* element = new SElement;
        element->key = QString::fromUtf8(key);
        element->texts.insert(QStringLiteral("en"), QStringLiteral("line 1\nline  2"));
        element->texts.insert(QStringLiteral("ru"), QStringLiteral("текст"));
        (i++ % 2 ? menu : store.rootGroup)->elements.append(element);
        store.allElements.append(element);
    }
}

} // namespace

void FuzzImport(const uint8_t* data, size_t size, EImportFormat format)
{
    CTranslationReader reader;
    SFileError error;
    if (!reader.Load(WriteScratchFile(data, size), format, &error)) {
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
        TranslationMap translation = reader.Assemble(code);
        const SImportSummary summary = reader.Summarize(store, code);
        const int changed = store.FillTranslateFromExcel(code, translation);
        if (changed != summary.changed)
            FuzzFailure("the summary and the merge disagree for", code);
    }
    CheckProjectRoundTrip(store);
}
