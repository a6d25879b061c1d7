// Translation states: load and save of a project whose every translation
// holds a state, against the same project without; and a change of the
// reference text of a string with 30 languages, which sends its 29
// translations to review, in the store and through the editor's verb.
//
//   bench_states [--runs N] PROJECT.zes

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "ProjectEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

#include <cstdio>

namespace {

// Every non-empty translation approved or needing review, in turn; with
// `fromOldSource`, those of every tenth string needing review since its
// reference changed, each keeping that old reference.
void GiveStates(CDataStorage& store, bool fromOldSource)
{
    const QString reference = store.languages.value(0);
    int turn = 0;
    for (int i = 0; i < store.allElements.size(); ++i) {
        SElement* element = store.allElements[i];
        const bool changed = fromOldSource && i % 10 == 0;
        const QString old = element->texts.value(reference) + QStringLiteral(" (old)");
        for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text) {
            if (text.key() == reference || text.value().isEmpty())
                continue;
            if (changed)
                store.SetTextExtra(element, text.key(), STextExtra(ETextState::NeedsReview, old));
            else
                store.SetTextExtra(element, text.key(),
                                   STextExtra(turn++ % 2 ? ETextState::Approved : ETextState::NeedsReview));
        }
    }
}

struct SLoadSave
{
    double load = 0;
    double save = 0;
    double Both() const { return load + save; }
};

// Medians of the load and of the save that follows it, for each project; the
// projects take turns, so that a busy moment of the machine falls on all alike.
std::vector<SLoadSave> LoadAndSave(const QStringList& paths, const QString& saved, int runs)
{
    std::vector<std::vector<double>> loads(size_t(paths.size()));
    std::vector<std::vector<double>> saves(size_t(paths.size()));
    for (int run = 0; run < runs; ++run) {
        for (int p = 0; p < paths.size(); ++p) {
            CDataStorage store;
            SFileError error;
            QElapsedTimer timer;
            timer.start();
            if (!store.OpenProject(paths[p], &error))
                Die(error.ToText());
            loads[size_t(p)].push_back(double(timer.nsecsElapsed()) / 1e9);
            timer.restart();
            if (!store.SaveProject(saved, &error))
                Die(error.ToText());
            saves[size_t(p)].push_back(double(timer.nsecsElapsed()) / 1e9);
        }
    }
    std::vector<SLoadSave> medians;
    for (size_t p = 0; p < loads.size(); ++p) {
        std::sort(loads[p].begin(), loads[p].end());
        std::sort(saves[p].begin(), saves[p].end());
        medians.push_back(SLoadSave{loads[p][loads[p].size() / 2], saves[p][saves[p].size() / 2]});
    }
    return medians;
}

// A string of the loaded project given texts in 30 languages.
SElement* StringOf30Languages(CDataStorage& store)
{
    for (int i = store.languages.size(); i < 30; ++i)
        store.languages.append(QStringLiteral("x%1").arg(i));
    SElement* element = store.allElements[store.allElements.size() / 2];
    for (const QString& code : qAsConst(store.languages))
        element->texts.insert(code, QStringLiteral("Text of %1 for the game").arg(code));
    return element;
}

SGroup* GroupOf(const CDataStorage& store, const SElement* element)
{
    SGroup* found = nullptr;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) {
        if (group->elements.contains(const_cast<SElement*>(element)))
            found = group;
    });
    return found;
}

struct STimes
{
    double median = 0;
    double most = 0;
};

STimes Times(int runs, const std::function<void()>& prepare, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return STimes{times[times.size() / 2], times.back()};
}

void ReferenceChange(const QString& path)
{
    CDataStorage store;
    SFileError error;
    if (!store.OpenProject(path, &error))
        Die(error.ToText());
    SElement* element = StringOf30Languages(store);
    const QString reference = store.languages.first();
    const QSharedDataPointer<SStringExtra> finished = element->extra;
    int step = 0;
    auto typed = [&] { return QStringLiteral("Reference text, version %1").arg(++step); };
    // The store's rule alone: every translation finished before the change.
    const STimes rule = Times(
        1000, [&] { store.RestoreExtra(element, finished); },
        [&] {
            const QString before = element->texts.value(reference);
            store.SetText(element, reference, typed());
            store.ReferenceTextChanged(element, before);
        });
    // The editor's verb with its undo step, each time on finished translations.
    CProjectEditor editor(store);
    SGroup* group = GroupOf(store, element);
    const STimes verb = Times(
        1000,
        [&] {
            editor.Stack()->clear();
            store.RestoreExtra(element, finished);
        },
        [&] { editor.EditCell(group, element, EStringField::Text, reference, typed()); });
    // Each undo takes back one edit alone (edits of one cell in a row merge into one step).
    const STimes undo = Times(
        1000,
        [&] {
            editor.Stack()->clear();
            editor.EditCell(group, element, EStringField::Text, reference, typed());
        },
        [&] { editor.Stack()->undo(); });
    std::printf("| reference text of a string with 30 languages: the store's rule | %.4f ms | %.4f ms |\n",
                rule.median, rule.most);
    std::printf("| the same through CProjectEditor::EditCell | %.4f ms | %.4f ms |\n", verb.median, verb.most);
    std::printf("| its undo | %.4f ms | %.4f ms |\n", undo.median, undo.most);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList arguments = TakeArguments(1, QStringLiteral("bench_states [--runs N] PROJECT.zes"), &runs);
    const QDir dir = QFileInfo(arguments[0]).dir();
    const QString name = QFileInfo(arguments[0]).fileName();
    // All as this program writes them, so that only the states differ.
    const QString plain = dir.filePath(QStringLiteral("stateless-") + name);
    const QString states = dir.filePath(QStringLiteral("states-") + name);
    const QString older = dir.filePath(QStringLiteral("states-old-source-") + name);
    {
        CDataStorage store;
        SFileError error;
        if (!store.OpenProject(arguments[0], &error) || !store.SaveProject(plain, &error))
            Die(error.ToText());
        GiveStates(store, false);
        if (!store.SaveProject(states, &error))
            Die(error.ToText());
        GiveStates(store, true);
        if (!store.SaveProject(older, &error))
            Die(error.ToText());
    }
    const QString saved = states + QStringLiteral(".saved");
    const std::vector<SLoadSave> times = LoadAndSave({plain, states, older}, saved, runs);
    const SLoadSave& without = times[0];
    QFile::remove(saved);
    std::printf("| project | load | save | load + save | file |\n|---|---:|---:|---:|---:|\n");
    auto row = [&](const char* name, const SLoadSave& times, const QString& file) {
        std::printf("| %s | %.3f s | %.3f s | %.3f s (%.2fx) | %lld bytes |\n", name, times.load, times.save,
                    times.Both(), times.Both() / without.Both(), QFileInfo(file).size());
    };
    row("no states", times[0], plain);
    row("every translation approved or to review", times[1], states);
    row("the same, every tenth string's from an old source", times[2], older);
    std::printf("\n| change | median | at most |\n|---|---:|---:|\n");
    ReferenceChange(plain);
    return 0;
}
