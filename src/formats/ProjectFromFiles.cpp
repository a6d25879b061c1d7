// A new project from the files a team already has: the strings and their
// groups, sources and comments as the readers hand them over, then every
// language imported by the import's own rule.

#include "ProjectFromFiles.h"

#include "CDataStorage.h"
#include "FileError.h"
#include "FileFormats.h"
#include "ImportSink.h"
#include "ImportXml.h"
#include "LanguageCode.h"
#include "NumberPlaceholder.h"
#include "PluralKey.h"
#include "PluralRules.h"
#include "RefusedCharacter.h"
#include "TranslationImport.h"

#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QVector>

#include <algorithm>
#include <new>
#include <string>

namespace {

// Receives the structure of one file after another: strings by identifier
// (the first file to name one places it), groups by name under the root.
class CProjectBuilder : public CImportSink
{
public:
    CProjectBuilder(CDataStorage& store, SMadeProject& made) : store(store), made(made) {}

    // Before each file: where its strings go when it names no group, and
    // whether it is a workbook, whose first group row is the project itself
    // (a workbook of ours starts with the root group's row) and whose group
    // rows are the tree.
    void StartFile(const QString& path, const QString& defaultGroup, bool workbook)
    {
        Flush();
        this->path = path;
        this->workbook = workbook;
        rootRowPending = workbook;
        group = nullptr;
        groupName = defaultGroup;
        parent = store.rootGroup;
        chain = {store.rootGroup};
    }

    // The language of the sources that name none.
    QString sourceLanguage;
    // The first language a source named, when the caller named none.
    QString namedSource;
    QStringList sourceCodes; // every language a source was given in, in order
    QString lastSourceCode;  // of the current string's source

    void Flush()
    {
        if (!pending)
            return;
        pending = false;
        const QString key = TextFromUtf8(pendingKey.data(), pendingKey.size());
        element = elementOfKey.value(key);
        if (element)
            return;
        uint character = 0;
        if (FindUnwritableCharacter(key, &character)) {
            LeaveOut(QStringLiteral("идентификатор «%1» содержит символ U+%2, который нельзя записать в файл "
                                    "проекта; строка не создана")
                         .arg(key)
                         .arg(character, 4, 16, QLatin1Char('0')));
            return;
        }
        element = new SElement;
        element->key = key;
        store.AddElement(Group(), element);
        elementOfKey.insert(key, element);
        ++made.strings;
    }

    int AddCode(const char*, const QString&) override { return -1; }
    int AddUnnamedLanguage(const QString&) override { return -1; }
    void SetText(int, const char*, size_t) override {}
    void SkipText(int, const QString&, const QString&) override {}
    void Notice(const QString&) override {}

    void StartString(std::string_view key) override
    {
        Flush();
        rootRowPending = false;
        element = nullptr;
        // A form of a plural string is no string: the import gives it to its
        // string, which a workbook's row of a form makes plural.
        std::string_view base;
        EPluralCategory category;
        pending = !SplitFormKey(key, &base, &category);
        pendingKey.assign(key.data(), key.size());
        if (pending)
            return;
        SElement* string = elementOfKey.value(TextFromUtf8(base.data(), base.size()));
        if (string && !IsPlural(string))
            CDataStorage::SetPlural(string, true, GuessNumberPlaceholder(string->texts.value(sourceLanguage)));
    }

    void SetCatalogKey(std::string_view key) override
    {
        if (pending)
            pendingKey.assign(key.data(), key.size());
    }

    // Made plural by its first file, with the number the source's Other
    // names, and the source's One when its language has that form.
    void SetPlural(const char* singular, size_t size) override
    {
        Flush();
        if (!element || IsPlural(element))
            return;
        const QString& code = lastSourceCode.isEmpty() ? sourceLanguage : lastSourceCode;
        CDataStorage::SetPlural(element, true, GuessNumberPlaceholder(element->texts.value(code)));
        const QString one = TextFromUtf8(singular, size);
        uint character = 0;
        if (PluralCategoriesOf(code).contains(EPluralCategory::One) && !one.isEmpty()
            && !FindUnwritableCharacter(one, &character))
            store.SetForm(element, code, EPluralCategory::One, one);
    }

    void SetSource(const QString& language, const char* text, size_t size) override
    {
        Flush();
        const QString code = language.isEmpty() ? sourceLanguage : language;
        lastSourceCode = code;
        if (namedSource.isEmpty() && !language.isEmpty())
            namedSource = language;
        if (!sourceCodes.contains(code))
            sourceCodes.append(code);
        if (!element || element->texts.contains(code))
            return;
        const QString source = TextFromUtf8(text, size);
        uint character = 0;
        if (FindUnwritableCharacter(source, &character))
            LeaveOut(QStringLiteral("«%1»: исходный текст [%2] содержит символ U+%3, который нельзя записать в "
                                    "файл проекта; не взят")
                         .arg(element->key, code)
                         .arg(character, 4, 16, QLatin1Char('0')));
        else
            element->texts.insert(code, source);
    }

    void SetComment(const char* text, size_t size) override
    {
        Flush();
        if (!element || !element->comment.isEmpty())
            return;
        const QString comment = TextFromUtf8(text, size);
        uint character = 0;
        if (FindUnwritableCharacter(comment, &character))
            LeaveOut(QStringLiteral("«%1»: комментарий содержит символ U+%2, который нельзя записать в файл "
                                    "проекта; не взят")
                         .arg(element->key)
                         .arg(character, 4, 16, QLatin1Char('0')));
        else
            element->comment = comment;
    }

    // References and flags come from the first file that has them (the
    // template); a translator's comment belongs to the language of its
    // catalog, told once the file is read (KeepTranslatorComments).
    void SetCatalogNotes(const SCatalogNotes& notes) override
    {
        Flush();
        if (!element)
            return;
        const QString comment = notes.translatorComments.value(QString());
        uint character = 0;
        if (FindUnwritableCharacter(notes.references.join(QLatin1Char(' ')) + notes.flags.join(QLatin1Char(' ')) + comment,
                                    &character)) {
            LeaveOut(QStringLiteral("«%1»: ссылки, флаги или комментарий переводчика из каталога содержат символ "
                                    "U+%2, который нельзя записать в файл проекта; не взяты")
                         .arg(element->key)
                         .arg(character, 4, 16, QLatin1Char('0')));
            return;
        }
        if (!comment.isEmpty())
            fileComments.append({element, comment});
        if ((notes.references.isEmpty() && notes.flags.isEmpty())
            || (element->extra && (!element->extra->catalog.references.isEmpty() || !element->extra->catalog.flags.isEmpty())))
            return;
        if (!element->extra)
            element->extra = new SStringExtra;
        element->extra->catalog.references = notes.references;
        element->extra->catalog.flags = notes.flags;
    }

    // The translators' comments of the file just read, as the catalog of
    // `language` says them ("": the template's).
    void KeepTranslatorComments(const QString& language)
    {
        for (const auto& [commented, comment] : qAsConst(fileComments)) {
            if (!commented->extra)
                commented->extra = new SStringExtra;
            commented->extra->catalog.translatorComments.insert(language, comment);
        }
        fileComments.clear();
    }

    void SetLengthLimit(const SLengthLimit& limit) override
    {
        Flush();
        if (element && !(element->extra && element->extra->limit))
            store.SetLengthLimit(element, limit);
    }

    // A workbook lists its groups in pre-order, each under the last group
    // one level up, and gives every group a row, an empty one too; elsewhere
    // a group is made with its first string, so that a file whose strings
    // others placed first adds no empty group.
    void EnterGroup(const QString& name, int depth) override
    {
        Flush();
        if (rootRowPending) {
            rootRowPending = false;
            if (!name.trimmed().isEmpty())
                store.rootGroup->name = name;
            group = store.rootGroup;
            return;
        }
        chain.resize(std::clamp(depth, 1, int(chain.size())));
        parent = chain.back();
        group = nullptr;
        groupName = name;
        if (workbook)
            chain.push_back(Group());
    }

private:
    SGroup* Group()
    {
        if (!group)
            group = GroupNamed(parent, groupName);
        return group;
    }

    // Files of one project name the same groups: one group for each name in its place.
    SGroup* GroupNamed(SGroup* in, const QString& name)
    {
        SGroup*& found = groupOfName[qMakePair(in, name)];
        if (!found) {
            found = new SGroup;
            found->name = name;
            found->parent = in;
            in->children.append(found);
            ++made.groups;
        }
        return found;
    }

    void LeaveOut(const QString& reason) { made.leftOut.append(SFileError{path, 0, 0, reason}); }

    CDataStorage& store;
    SMadeProject& made;
    QString path;
    bool workbook = false;
    bool rootRowPending = false;
    SGroup* group = nullptr; // where the file's next new string goes; null: not made yet
    QString groupName;       // of that group, and where it goes
    SGroup* parent = nullptr;
    QVector<SGroup*> chain; // the groups of a workbook's last group row from the root down
    QHash<QPair<SGroup*, QString>, SGroup*> groupOfName;
    QVector<QPair<SElement*, QString>> fileComments; // the translators' comments of the file being read
    QHash<QString, SElement*> elementOfKey;
    SElement* element = nullptr; // the current string; null: left out
    bool pending = false;        // a string was started and is not made yet
    std::string pendingKey;
};

// A gettext template gives the strings and no language: its name is no code.
bool IsTemplate(const QString& path, const SFileFormat& format)
{
    return format.id == QLatin1String("po") && path.endsWith(QLatin1String(".pot"), Qt::CaseInsensitive);
}

bool IsWorkbook(const SFileFormat& format)
{
    return format.id == QLatin1String("excel") || format.id == QLatin1String("xlsx")
        || format.id == QLatin1String("csv");
}

// Imports every language `reader` offers into the project, in order; `codes` are those languages.
bool ImportLanguages(const CTranslationReader& reader, const QString& path, CDataStorage& store,
                     SMadeProject& made, QStringList& codes, SFileError* error)
{
    codes = reader.OfferedLanguages();
    // Translate Toolkit's po2xliff names no target language; such a file is
    // named after its language, as the catalogs it came from are ("de.xlf").
    if (!reader.UnnamedLanguage().isEmpty()) {
        const QString named = QFileInfo(path).completeBaseName();
        const bool taken = IsValidLanguageCode(named) && reader.Gives(named);
        if (taken)
            codes << named;
        made.notices.append(SFileError{
            path, 0, 0,
            taken ? QStringLiteral("%1: переводы взяты как язык «%2» по имени файла").arg(reader.UnnamedLanguage(), named)
                  : QStringLiteral("%1: язык файла неизвестен, его переводы не взяты").arg(reader.UnnamedLanguage())});
    }
    for (const QString& code : codes) {
        if (!store.languages.contains(code))
            store.languages.append(code);
        made.leftOut += reader.LeftOut(store, code);
        const QVector<SFileError> forReview = reader.ForReview(store, code);
        made.forReview += forReview;
        made.needReview += forReview.size();
        if (!reader.Merge(store, code, nullptr, error))
            return false;
    }
    return true;
}

bool ReadFiles(const SProjectFiles& files, CDataStorage& store, SMadeProject& made, SFileError* error)
{
    CProjectBuilder builder(store, made);
    builder.sourceLanguage = files.sourceLanguage.isEmpty() ? QStringLiteral("en") : files.sourceLanguage;
    const QString defaultGroup = QFileInfo(files.paths.value(0)).completeBaseName();
    CTranslationReader reader;
    reader.SetKeyColumn(files.keyColumn);
    for (int i = 0; i < files.paths.size(); ++i) {
        const QString& path = files.paths[i];
        builder.StartFile(path, defaultGroup, IsWorkbook(*files.format));
        if (!reader.Load(path, *files.format, error, &builder))
            return false;
        builder.Flush();
        made.notices += reader.RefusedLanguages();
        // The reference language comes first, as the exports and the check
        // take it; a file without source texts (a workbook) gives its own order.
        if (i == 0) {
            if (files.sourceLanguage.isEmpty() && !builder.namedSource.isEmpty())
                builder.sourceLanguage = builder.namedSource;
            if (!files.sourceLanguage.isEmpty() || !builder.sourceCodes.isEmpty())
                store.languages = QStringList{builder.sourceLanguage};
        }
        for (const QString& code : builder.sourceCodes)
            if (!store.languages.contains(code))
                store.languages.append(code);
        QStringList codes;
        if (IsTemplate(path, *files.format)) {
            for (const QString& code : reader.OfferedLanguages())
                made.leftOut += reader.SkippedTexts(code);
        } else if (!ImportLanguages(reader, path, store, made, codes, error)) {
            return false;
        }
        builder.KeepTranslatorComments(codes.size() == 1 ? codes.front() : QString());
    }
    // A workbook's plural string has its texts only now: its number is
    // named by the reference's Other.
    for (SElement* element : qAsConst(store.allElements))
        if (IsPlural(element) && NumberPlaceholderOf(element).isEmpty())
            CDataStorage::SetPlural(element, true,
                                    GuessNumberPlaceholder(element->texts.value(store.languages.value(0))));
    return true;
}

} // namespace

bool MakeProjectFromFiles(const SProjectFiles& files, CDataStorage& store, SMadeProject* made, SFileError* error)
{
    SMadeProject summary;
    store.Clear();
    store.rootGroup = new SGroup;
    store.rootGroup->name = files.name.isEmpty() ? QFileInfo(files.paths.value(0)).completeBaseName() : files.name;
    bool ok = false;
    try {
        ok = files.format && files.format->read && !files.paths.isEmpty() && ReadFiles(files, store, summary, error);
        if (!files.format || !files.format->read || files.paths.isEmpty())
            Fail(error, files.paths.value(0), QStringLiteral("не указаны файлы или формат, из которого можно "
                                                             "импортировать"));
    } catch (const std::bad_alloc&) {
        Fail(error, files.paths.value(0), QStringLiteral("не хватает памяти, чтобы создать проект"));
    }
    if (!ok) {
        store.Clear();
        return false;
    }
    summary.languages = store.languages;
    if (made)
        *made = std::move(summary);
    return true;
}
