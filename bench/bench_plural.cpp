// Load and save of a project whose every tenth string is plural, against the
// same project without forms: every language of such a string gets a form per
// CLDR category beside Other.
//
//   bench_plural [--runs N] PROJECT.zes

#include "BenchTiming.h"
#include "CDataStorage.h"
#include "FileError.h"
#include "PluralRules.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

void MakePlural(CDataStorage& store)
{
    for (int i = 0; i < store.allElements.size(); i += 10) {
        SElement* element = store.allElements[i];
        store.SetPlural(element, true, QStringLiteral("%d"));
        for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text)
            for (EPluralCategory category : PluralCategoriesOf(text.key()))
                if (category != EPluralCategory::Other)
                    store.SetForm(element, text.key(), category,
                                  text.value() + QLatin1Char(' ') + PluralCategoryName(category));
    }
}

double LoadAndSave(const QString& path, const QString& saved, int runs)
{
    return MedianSeconds(runs, [&] {
        CDataStorage store;
        SFileError error;
        if (!store.OpenProject(path, &error) || !store.SaveProject(saved, &error))
            Die(error.ToText());
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList arguments = TakeArguments(1, QStringLiteral("bench_plural [--runs N] PROJECT.zes"), &runs);
    const QDir dir = QFileInfo(arguments[0]).dir();
    const QString name = QFileInfo(arguments[0]).fileName();
    // Both as this program writes them, so that only the forms differ.
    const QString plain = dir.filePath(QStringLiteral("single-") + name);
    const QString plural = dir.filePath(QStringLiteral("plural-") + name);
    {
        CDataStorage store;
        SFileError error;
        if (!store.OpenProject(arguments[0], &error) || !store.SaveProject(plain, &error))
            Die(error.ToText());
        MakePlural(store);
        if (!store.SaveProject(plural, &error))
            Die(error.ToText());
    }
    const QString saved = plural + QStringLiteral(".saved");
    const double without = LoadAndSave(plain, saved, runs);
    const double with = LoadAndSave(plural, saved, runs);
    QFile::remove(saved);
    std::printf("| load + save, no forms | %.3f s | %lld bytes |\n", without, QFileInfo(plain).size());
    std::printf("| load + save, 10 %% plural | %.3f s | %lld bytes |\n", with, QFileInfo(plural).size());
    std::printf("ratio %.2fx\n", with / without);
    return 0;
}
