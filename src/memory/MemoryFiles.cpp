/*
 * Feeds translations from projects and TMX files into the translation memory. A project is walked
 * group by group, and each string with a reference text and at least one finished translation
 * becomes one unit; a TMX file is handed over unit by unit as it is read. Either way the units go
 * in after Begin, under one origin.
 */
#include "MemoryFiles.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "TranslationMemory.h"

#include <QFileInfo>

qint64 AddProjectToMemory(CTranslationMemory& memory, const CDataStorage& store, const QString& origin)
{
    const QString reference = store.languages.value(0);
    qint64 added = 0;
    memory.Begin(origin);
    STmxUnit unit;
    unit.sourceLanguage = reference;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        for (const SElement* element : qAsConst(group->elements)) {
            unit.source = element->texts.value(reference);
            if (unit.source.isEmpty())
                continue;
            // The unit is reused for each string, so the last one's targets have to go first.
            unit.targets.clear();
            for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text) {
                const ETextState state = TextStateOf(element, text.key());
                if (text.key() != reference && !text.value().isEmpty()
                    && (state == ETextState::Translated || state == ETextState::Approved))
                    unit.targets.emplace_back(text.key(), text.value());
            }
            if (unit.targets.empty())
                continue;
            unit.id = element->key;
            memory.Add(unit);
            added += qint64(unit.targets.size());
        }
    });
    memory.Commit(nullptr);
    return added;
}

bool AddMemoryFile(CTranslationMemory& memory, const QString& path, SFileError* error, STmxSkipped* skipped)
{
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo(path).suffix().compare(QLatin1String("zes"), Qt::CaseInsensitive) == 0) {
        CDataStorage project;
        project.indexKeysOnOpen = false;
        // The project is opened before the memory is touched, so a failure here leaves nothing to
        // undo.
        if (!project.OpenProject(path, error))
            return false;
        AddProjectToMemory(memory, project, name);
        return true;
    }
    // Any suffix but .zes is read as TMX; units are added while the file is still being read,
    // hence Begin first.
    memory.Begin(name);
    if (ReadTmxFile(path, [&](STmxUnit& unit) { memory.Add(unit); }, error, skipped))
        return memory.Commit(error);
    memory.Rollback();
    return false;
}
