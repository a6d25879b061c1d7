// The project file (.zes): the reader and the writer of the store.

#include "CDataStorage.h"
#include "Extension.h"
#include "FileError.h"
#include "Finding.h"
#include "GroupPath.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "PluralKey.h"
#include "ProjectLimits.h"
#include "Prompt.h"
#include "RefusedCharacter.h"
#include "SheetLayout.h"
#include "XmlChars.h"
#include "XmlEncoding.h"
#include "XmlScanner.h"
#include "XmlWriter.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextCodec>

#include <memory>
#include <optional>
#include <vector>

namespace {

// Codes repeat on every string: reusing one shared QString per code keeps a
// large project small in memory.
class CCodeCache
{
public:
    // `added` tells whether the code is met for the first time.
    QString Get(std::string_view name, bool* added)
    {
        *added = false;
        // Strings list their codes in the same order, so the code after the
        // one found last is tried first; a hash finds the others.
        if (next < codes.size() && codes[next].first == name)
            return codes[next++].second;
        const auto found = index.constFind(QByteArray::fromRawData(name.data(), int(name.size())));
        if (found != index.cend()) {
            next = size_t(*found) + 1;
            return codes[size_t(*found)].second;
        }
        *added = true;
        // Not QString::fromUtf8: it drops a leading U+FEFF, which may begin a
        // code, and the text would move to another language.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        codes.push_back({std::string(name),
                         QTextCodec::codecForMib(106)->toUnicode(name.data(), int(name.size()), &state)});
        index.insert(QByteArray(name.data(), int(name.size())), int(codes.size() - 1));
        next = codes.size();
        return codes.back().second;
    }

private:
    std::vector<std::pair<std::string, QString>> codes;
    QHash<QByteArray, int> index;
    size_t next = 0;
};

// A finding at the element the reader has just read.
void AddFinding(FindingList& findings, const CXmlScanner& reader, SFinding::ESeverity severity,
                const QString& text)
{
    findings.append({severity, QString(), reader.LineNumber(), reader.ColumnNumber(), QString(), text});
}

// The fields of the string just read that hold a character XML cannot carry.
void AddRefusedCharacters(FindingList& findings, const CXmlScanner& reader, const SGroup* group,
                          const SElement* element, const QVector<QPair<QString, uint>>& refused)
{
    for (const auto& field : refused) {
        SFileError refusal;
        RefuseCharacter(&refusal, group, element, field.first, field.second);
        AddFinding(findings, reader, SFinding::ESeverity::Error, refusal.reason);
        findings.last().refusedCharacter = true;
    }
}

// A text under a code that no save could write: the user could never save
// the project again, so it is not opened.
bool RefuseUnwritableCode(SFileError* error, const CXmlScanner& reader, const QString& key, const QString& code)
{
    return Fail(error, QString(),
                QStringLiteral("текст строки «%1» стоит под кодом «%2», который нельзя записать в файл проекта, "
                               "так что проект нельзя было бы сохранить. Переименуйте этот атрибут в файле. %3")
                    .arg(key, code, LanguageCodeRule()),
                reader.LineNumber(), reader.ColumnNumber());
}

// After a child has been read: skips its later siblings up to the parent's end.
void SkipRestOfElement(CXmlScanner& reader)
{
    while (reader.NextStartElement())
        reader.SkipCurrentElement();
}

// Language codes checked once and encoded once, however many strings use them.
class CAttributeNames
{
public:
    const QByteArray* Get(const QString& code, SFileError* error)
    {
        // Codes of a loaded project share their data and every string lists
        // them in the same order, so the pointer test of the code after the
        // one found last nearly always answers; a hash finds the others.
        if (next < names.size() && names[next]->first.constData() == code.constData())
            return &names[next++]->second;
        const auto found = index.constFind(code);
        if (found != index.cend()) {
            next = size_t(*found) + 1;
            return &names[size_t(*found)]->second;
        }
        if (!CheckLanguageCode(code, error))
            return nullptr;
        names.push_back(std::make_unique<QPair<QString, QByteArray>>(code, code.toUtf8()));
        index.insert(code, int(names.size() - 1));
        next = names.size();
        return &names.back()->second;
    }

private:
    std::vector<std::unique_ptr<QPair<QString, QByteArray>>> names; // stable addresses for the callers
    QHash<QString, int> index;
    size_t next = 0;
};

// The format version of a project file that holds extra data of strings;
// a file without the version attribute is version 1 and holds none. A datum
// that a reader of this version would lose needs the next version: version 2
// readers would take a group's `limit` element for a group, so a file with
// length limits is version 3.
constexpr int kFormatVersion = 3;
constexpr int kLimitsFormat = 3;

// The states as the project file names them; a plain translation has no entry.
const char* StoredStateName(ETextState state)
{
    return state == ETextState::NeedsReview ? "needs-review" : state == ETextState::Approved ? "approved" : "";
}

std::optional<ETextState> StoredState(const QString& name)
{
    if (name == QLatin1String("needs-review"))
        return ETextState::NeedsReview;
    if (name == QLatin1String("approved"))
        return ETextState::Approved;
    return std::nullopt;
}

struct SStringEntry
{
    const SGroup* group;
    const SElement* element;
    // The game XML's `s` of a form of a plural string (not Other).
    EPluralCategory form = EPluralCategory::Other;
};

// The game XML's `s` of one form: the key with the category after it, as
// the workbooks write it ("coins [one]"), and the form of each language
// that has it.
bool WriteGameForm(CXmlWriter& out, const SStringEntry& entry, CAttributeNames& names, SFileError* error)
{
    const SElement* element = entry.element;
    out.StartElement(QLatin1String("s"));
    if (!out.Attribute(QLatin1String("key"), FormRowKey(element->key, entry.form)))
        return RefuseCharacter(error, entry.group, element, QStringLiteral("key"), out.InvalidCharacter());
    for (auto text = element->extra->languages.cbegin(); text != element->extra->languages.cend(); ++text) {
        const auto form = text->forms.constFind(entry.form);
        if (form == text->forms.cend() || form->isEmpty())
            continue;
        const QByteArray* name = names.Get(text.key(), error);
        if (!name)
            return false;
        if (!out.Attribute(QLatin1String(name->constData(), name->size()), *form))
            return RefuseCharacter(error, entry.group, element, text.key(), out.InvalidCharacter());
    }
    out.EndElement();
    return true;
}

// The forms of a plural text beside Other, as attributes named by category.
bool WriteForms(CXmlWriter& out, const SStringEntry& entry, const QString& language, const STextExtra& text,
                SFileError* error)
{
    for (auto form = text.forms.cbegin(); form != text.forms.cend(); ++form)
        if (!out.Attribute(PluralCategoryName(form.key()), form.value()))
            return RefuseCharacter(error, entry.group, entry.element,
                                   QStringLiteral("%1 (форма «%2»)").arg(language, PluralCategoryName(form.key())),
                                   out.InvalidCharacter());
    return true;
}

// A string's notes from its gettext catalogs, each attribute only when it
// has something to say: one `catalog` for the template's (references one a
// line, flags as "#," lists them, a comment), then one with `language` for
// each catalog's own translator's comment.
bool WriteCatalogNotes(CXmlWriter& out, const SStringEntry& entry, const SCatalogNotes& notes, SFileError* error)
{
    auto write = [&](const QString& language, const QStringList& references, const QStringList& flags,
                     const QString& comment) {
        out.StartElement(QLatin1String("catalog"));
        if (!language.isEmpty())
            out.Attribute(QLatin1String("language"), language);
        const std::pair<const char*, QString> fields[] = {{"references", references.join(QLatin1Char('\n'))},
                                                          {"flags", flags.join(QStringLiteral(", "))},
                                                          {"comment", comment}};
        for (const auto& field : fields)
            if (!field.second.isEmpty() && !out.Attribute(QLatin1String(field.first), field.second))
                return RefuseCharacter(error, entry.group, entry.element,
                                       QStringLiteral("каталог gettext (%1)").arg(QLatin1String(field.first)),
                                       out.InvalidCharacter());
        out.EndElement();
        return true;
    };
    const QString shared = notes.translatorComments.value(QString());
    if ((!notes.references.isEmpty() || !notes.flags.isEmpty() || !shared.isEmpty())
        && !write(QString(), notes.references, notes.flags, shared))
        return false;
    for (auto comment = notes.translatorComments.cbegin(); comment != notes.translatorComments.cend(); ++comment)
        if (!comment.key().isEmpty() && !write(comment.key(), {}, {}, comment.value()))
            return false;
    return true;
}

// A text whose only datum is its state: listed in the string's `states`.
bool StateOnly(const STextExtra& text)
{
    return text.state != ETextState::Translated && !text.oldSource && text.forms.isEmpty();
}

// The languages whose texts hold only a state, as one `states` element with
// a list of codes per state: a `text` element apiece would make a project
// whose every translation has a state half as large again, and as slow to read.
bool WriteStateLists(CXmlWriter& out, const SStringEntry& entry, CAttributeNames& names, SFileError* error)
{
    QString lists[2]; // needs review, approved
    for (auto text = entry.element->extra->languages.cbegin(); text != entry.element->extra->languages.cend(); ++text) {
        if (!StateOnly(*text))
            continue;
        if (!names.Get(text.key(), error))
            return false;
        QString& list = lists[text->state == ETextState::Approved ? 1 : 0];
        if (!list.isEmpty())
            list += QLatin1Char(' ');
        list += text.key();
    }
    if (lists[0].isEmpty() && lists[1].isEmpty())
        return true;
    out.StartElement(QLatin1String("states"));
    if (!lists[0].isEmpty())
        out.Attribute(QLatin1String(StoredStateName(ETextState::NeedsReview)), lists[0]);
    if (!lists[1].isEmpty())
        out.Attribute(QLatin1String(StoredStateName(ETextState::Approved)), lists[1]);
    out.EndElement();
    return true;
}

// What a string holds beyond its texts, as child elements of its `s`: a
// plural string's `plural` first, its catalog's notes, the `states` of its
// texts that hold only a state, then one `text` per language that has more
// to say (the source it was made from, plural forms).
bool WriteExtra(CXmlWriter& out, const SStringEntry& entry, CAttributeNames& names, SFileError* error)
{
    const SStringExtra& extra = *entry.element->extra;
    if (extra.limit && !WriteLengthLimit(out, *extra.limit))
        return RefuseCharacter(error, entry.group, entry.element, QStringLiteral("шрифт ограничения длины"),
                               out.InvalidCharacter());
    if (extra.plural) {
        out.StartElement(QLatin1String("plural"));
        if (!extra.numberPlaceholder.isEmpty() && !out.Attribute(QLatin1String("number"), extra.numberPlaceholder))
            return RefuseCharacter(error, entry.group, entry.element, QStringLiteral("заполнитель числа"),
                                   out.InvalidCharacter());
        out.EndElement();
    }
    if (!extra.catalog.IsEmpty() && !WriteCatalogNotes(out, entry, extra.catalog, error))
        return false;
    if (!WriteStateLists(out, entry, names, error))
        return false;
    for (auto text = extra.languages.cbegin(); text != extra.languages.cend(); ++text) {
        if (StateOnly(*text))
            continue;
        const QByteArray* name = names.Get(text.key(), error);
        if (!name)
            return false;
        out.StartElement(QLatin1String("text"));
        out.Attribute(QLatin1String("language"), text.key());
        if (text->state != ETextState::Translated)
            out.Attribute(QLatin1String("state"), QLatin1String(StoredStateName(text->state)));
        if (text->oldSource && !out.Attribute(QLatin1String("source"), *text->oldSource))
            return RefuseCharacter(error, entry.group, entry.element,
                                   QStringLiteral("%1 (исходный текст, с которого переведён)").arg(text.key()),
                                   out.InvalidCharacter());
        if (!WriteForms(out, entry, text.key(), *text, error))
            return false;
        out.EndElement();
    }
    return true;
}

// One `s` element: identifier, for the project file its group and comment,
// then every text in ascending order of code. False, with `error` filled when
// given, when a value or a code cannot be written.
bool WriteString(CXmlWriter& out, const SStringEntry& entry, bool gameFormat, CAttributeNames& names,
                 SFileError* error)
{
    if (entry.form != EPluralCategory::Other)
        return WriteGameForm(out, entry, names, error);
    const SGroup* group = entry.group;
    const SElement* element = entry.element;
    out.StartElement(QLatin1String("s"));
    if (!out.Attribute(QLatin1String("key"), element->key))
        return RefuseCharacter(error, group, element, QStringLiteral("key"), out.InvalidCharacter());
    if (!gameFormat) {
        out.Attribute(QLatin1String("group"), QString::number(group->id));
        if (!out.Attribute(QLatin1String("comment"), element->comment))
            return RefuseCharacter(error, group, element, QStringLiteral("comment"),
                                   out.InvalidCharacter());
    }
    for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text) {
        const QByteArray* name = names.Get(text.key(), error);
        if (!name)
            return false;
        if (!out.Attribute(QLatin1String(name->constData(), name->size()), text.value()))
            return RefuseCharacter(error, group, element, text.key(), out.InvalidCharacter());
    }
    if (!gameFormat && element->extra && !WriteExtra(out, entry, names, error))
        return false;
    out.EndElement();
    return true;
}

} // namespace

bool CDataStorage::SaveProject(const QString& path, SFileError* error)
{
    QString target = path.isEmpty() ? filePath : path;
    if (target.isEmpty()) {
        const QString chosen = CPrompt::Current().SaveFileName(
            nullptr, QStringLiteral("Сохранить проект"), QStringLiteral("*.zes"));
        if (chosen.isEmpty()) {
            if (error)
                *error = SFileError();
            return false;
        }
        target = CompleteExtension(chosen, QStringLiteral("zes"));
    }
    // The project belongs to the new file only once that file holds it: after a
    // failed "save as" the next plain save still goes to the file it came from.
    if (!WriteXmlFile(
            target, [this](CXmlWriter& out, SFileError* e) { return WriteProject(out, e); }, error))
        return false;
    filePath = target;
    return true;
}

bool CDataStorage::SaveCopy(const QString& path, SFileError* error)
{
    return WriteXmlFile(
        path, [this](CXmlWriter& out, SFileError* e) { return WriteProject(out, e); }, error);
}

bool CDataStorage::SerializeProject(QByteArray* out, SFileError* error)
{
    return WriteXmlToBuffer(
        out, [this](CXmlWriter& w, SFileError* e) { return WriteProject(w, e); }, error);
}

bool CDataStorage::WriteProject(CXmlWriter& out, SFileError* error)
{
    if (!CheckLanguageCodes(languages, error))
        return false;

    out.StartElement(QLatin1String("project"));
    if (HasLengthLimits())
        out.Attribute(QLatin1String("format"), QString::number(kLimitsFormat));
    else if (HasExtraData())
        out.Attribute(QLatin1String("format"), QStringLiteral("2"));
    out.StartElement(QLatin1String("settings"));
    WriteLanguages(out);
    out.EndElement();

    out.StartElement(QLatin1String("groups"));
    int number = 0;
    if (rootGroup)
        if (!WriteGroup(out, rootGroup, number, error))
            return false;
    out.EndElement();

    out.StartElement(QLatin1String("strings"));
    if (!WriteStrings(out, rootGroup, false, error))
        return false;
    out.EndElement();
    out.EndElement();
    return true;
}

// The language list as both the project file and the game XML carry it; the
// codes have been checked by then.
void CDataStorage::WriteLanguages(CXmlWriter& out) const
{
    out.StartElement(QLatin1String("languages"));
    for (const QString& code : languages) {
        out.StartElement(QLatin1String("language"));
        out.Attribute(QLatin1String("name"), code);
        out.EndElement();
    }
    out.EndElement();
}

// Renumbers the groups in pre-order from `number` while writing them; iterative,
// so that the depth of the tree is bounded only by memory.
bool CDataStorage::WriteGroup(CXmlWriter& out, SGroup* group, int& number, SFileError* error)
{
    struct SOpen { SGroup* group; int nextChild; };
    QVector<SOpen> open;
    auto start = [&](SGroup* g) {
        out.StartElement(QLatin1String("group"));
        out.Attribute(QLatin1String("id"), QString::number(number));
        g->id = number++;
        open.append({g, 0});
        if (!out.Attribute(QLatin1String("name"), g->name))
            return RefuseGroupNameCharacter(error, g, out.InvalidCharacter());
        return !g->limit || WriteLengthLimit(out, *g->limit)
            || Fail(error, QString(),
                    QStringLiteral("шрифт ограничения длины группы «%1» содержит символ %2, который нельзя "
                                   "записать в XML")
                        .arg(GroupPath(g), CharacterName(out.InvalidCharacter())));
    };
    if (!start(group))
        return false;
    while (!open.isEmpty()) {
        SOpen& top = open.last();
        if (top.nextChild < top.group->children.size()) {
            if (!start(top.group->children[top.nextChild++]))
                return false;
        } else {
            out.EndElement();
            open.removeLast();
        }
    }
    return true;
}

bool CDataStorage::WriteStrings(CXmlWriter& out, SGroup* group, bool gameFormat,
                                SFileError* error)
{
    QVector<SStringEntry> entries;
    // The game reads a plural string's forms beside Other after its `s`.
    std::vector<EPluralCategory> forms;
    bool formsKnown = false;
    WalkGroupsPreOrder(group, [&](SGroup* g) {
        for (const SElement* element : g->elements) {
            if (element->key.isEmpty())
                continue;
            entries.append({g, element});
            if (!gameFormat || !IsPlural(element))
                continue;
            if (!formsKnown)
                forms = FormRowsOf(languages);
            formsKnown = true;
            for (EPluralCategory form : forms)
                entries.append({g, element, form});
        }
    });
    // The strings are many and independent: blocks of them are built on
    // worker threads, which only read the project, and written in order.
    const int failed = out.WriteInParallel(entries.size(), [&](CXmlWriter& piece, int begin, int end) {
        CAttributeNames names;
        for (int i = begin; i < end; ++i)
            if (!WriteString(piece, entries[i], gameFormat, names, nullptr))
                return i;
        return -1;
    });
    if (failed < 0)
        return true;
    // Written again alone, the failing string tells what was refused.
    CScratchXmlWriter scratch;
    CAttributeNames names;
    return WriteString(scratch.Writer(), entries[failed], gameFormat, names, error);
}

bool CDataStorage::OpenProject(const QString& path, SFileError* error, FindingList* findings)
{
    CDataStorage fresh;
    fresh.filePath = path;
    if (!fresh.ReadProjectFile(error, findings))
        return false;
    if (indexKeysOnOpen)
        fresh.keyIndex.Rebuild(fresh.allElements);
    Swap(fresh);
    return true;
}

bool CDataStorage::ReadProjectFile(SFileError* error, FindingList* findings)
{
    const QString path = filePath;
    const QFileInfo info(path);
    QFile file(path);
    // Opening a pipe would wait for a writer, and a device has no end.
    if (info.isDir()) {
        Fail(error, path, QStringLiteral("это папка, а не файл проекта"));
    } else if (info.exists() && !info.isFile()) {
        Fail(error, path, QStringLiteral("это не обычный файл (канал, сокет или устройство), а не файл проекта"));
    } else if (const bool opened = file.open(QIODevice::ReadOnly); opened && file.size() > 0) {
        FindingList found;
        if (ReadProjectDevice(file, error, found)) {
            for (SFinding& finding : found)
                finding.file = path;
            if (findings)
                *findings = found;
            return true;
        }
        if (error)
            error->file = path;
    } else if (!opened) {
        qDebug() << "Невозможно открыть XML-конфиг";
        // A missing file is no failure worth a message: there is simply no project yet.
        if (QFileInfo::exists(path))
            Fail(error, path, QStringLiteral("не удалось открыть файл (%1)").arg(file.errorString()));
        else if (error)
            *error = SFileError{path, 0, 0, QString()};
    } else {
        Fail(error, path, QStringLiteral("это не файл проекта: файл пуст"));
    }
    filePath.clear();
    return false;
}

// A file in another encoding than UTF-8 is decoded whole before it is read;
// the next save writes it in UTF-8.
bool CDataStorage::ReadProjectDevice(QIODevice& file, SFileError* error, FindingList& findings)
{
    const QByteArray encoding = XmlEncodingOf(file.peek(4096));
    if (IsUtf8Encoding(encoding)) {
        CXmlScanner reader(&file);
        return ReadProjectStream(reader, error, findings);
    }
    QByteArray utf8;
    QString reason;
    if (!TranscodeToUtf8(file.readAll(), encoding, &utf8, &reason))
        return Fail(error, QString(), reason);
    QBuffer decoded(&utf8);
    decoded.open(QIODevice::ReadOnly);
    CXmlScanner reader(&decoded);
    reader.AcceptDeclaredEncoding();
    if (!ReadProjectStream(reader, error, findings))
        return false;
    findings.prepend({SFinding::ESeverity::Note, QString(), 0, 0, QString(),
                      QStringLiteral("файл записан в кодировке «%1»; при сохранении он будет записан в UTF-8")
                          .arg(QString::fromLatin1(encoding))});
    return true;
}

bool CDataStorage::ReadProjectStream(CXmlScanner& reader, SFileError* error, FindingList& findings)
{
    reader.TolerateControlCharacters();
    auto failed = [&](const QString& reason) {
        return Fail(error, QString(), reason, reader.LineNumber(), reader.ColumnNumber());
    };
    auto notProject = [&](const QString& why) {
        return failed(QStringLiteral("это не файл проекта: %1").arg(why));
    };
    if (!reader.NextStartElement())
        return reader.HasError() ? failed(QStringLiteral("ошибка XML: %1").arg(reader.ErrorString()))
                                 : notProject(QStringLiteral("в нём нет ни одного элемента"));
    if (!reader.ElementNameIs("project"))
        return notProject(QStringLiteral("корневой элемент «%1» вместо «project»").arg(reader.ElementName()));
    if (!ReadFormatVersion(reader, error))
        return false;

    for (int section = 0; reader.NextStartElement(); ++section) {
        if (section == 0)
            ReadLanguages(reader);
        else if (section == 1 && !ReadGroups(reader, findings, error))
            return false;
        else if (section == 2 && !ReadStrings(reader, findings, error))
            return false;
        else if (section > 2)
            reader.SkipCurrentElement();
    }
    if (reader.HasError())
        return failed(QStringLiteral("ошибка XML: %1").arg(reader.ErrorString()));
    if (!rootGroup)
        return notProject(QStringLiteral("в нём нет дерева групп"));
    // Whatever follows the project (a second one, a merge-conflict marker)
    // would be dropped by the next save: the file is not well-formed.
    if (reader.NextStartElement() || reader.HasError())
        return failed(QStringLiteral("ошибка XML: %1").arg(reader.ErrorString()));
    return true;
}

// A file of a later format holds what this program would drop: saved back,
// it would be lost, so the file is not opened at all.
bool CDataStorage::ReadFormatVersion(CXmlScanner& reader, SFileError* error)
{
    const QString value = reader.Value("format");
    if (value.isEmpty()) {
        readingFormat = 1;
        return true;
    }
    bool number = false;
    readingFormat = value.toInt(&number);
    if (number && readingFormat >= 1 && readingFormat <= kFormatVersion)
        return true;
    return Fail(error, QString(),
                QStringLiteral("файл записан в формате «%1», а эта версия программы знает форматы до %2: "
                               "открыв его, она потеряла бы то, чего не знает. Откройте его более новой "
                               "версией l10n-editor")
                    .arg(value)
                    .arg(kFormatVersion),
                reader.LineNumber(), reader.ColumnNumber());
}

// The first child of the settings section lists the languages.
void CDataStorage::ReadLanguages(CXmlScanner& reader)
{
    if (!reader.NextStartElement())
        return;
    while (reader.NextStartElement()) {
        languages.append(reader.Value("name"));
        reader.SkipCurrentElement();
    }
    SkipRestOfElement(reader);
}

// The first child of the groups section is the root group.
bool CDataStorage::ReadGroups(CXmlScanner& reader, FindingList& findings, SFileError* error)
{
    if (!reader.NextStartElement())
        return true;
    rootGroup = ReadGroup(reader, nullptr, findings);
    if (!ReadChildGroups(reader, rootGroup, findings, error))
        return false;
    SkipRestOfElement(reader);
    return true;
}

SGroup* CDataStorage::ReadGroup(CXmlScanner& reader, SGroup* parent, FindingList& findings)
{
    auto* group = new SGroup;
    for (int i = 0; i < reader.AttributeCount(); ++i) {
        if (reader.AttributeNameIs(i, "name")) {
            group->name = reader.AttributeValue(i);
            if (const uint character = reader.ControlCharacter(i)) {
                group->parent = parent;
                SFileError refusal;
                RefuseGroupNameCharacter(&refusal, group, character);
                AddFinding(findings, reader, SFinding::ESeverity::Error, refusal.reason);
                findings.last().refusedCharacter = true;
            }
        } else if (reader.AttributeNameIs(i, "id")) {
            group->id = reader.AttributeValue(i).toInt();
        }
    }
    group->parent = parent;
    if (parent)
        parent->children.append(group);
    // A later group with the same id takes the strings of that id.
    groupsById[group->id] = group;
    return group;
}

// Every element nested in a group element is a group, but for the `limit`
// of a group in a file that may hold one. The first fault is kept and told
// once the subtree has been read.
bool CDataStorage::ReadChildGroups(CXmlScanner& reader, SGroup* group, FindingList& findings,
                                   SFileError* error)
{
    SGroup* current = group;
    int limitDepth = 0; // inside a `limit`: its depth
    QString fault;
    qint64 line = 0, column = 0;
    auto start = [&] {
        const bool limitStarts = readingFormat >= kLimitsFormat && reader.ElementNameIs("limit");
        if (!limitStarts && limitDepth == 0) {
            current = ReadGroup(reader, current, findings);
            return;
        }
        ++limitDepth;
        if (!fault.isEmpty())
            return;
        SLengthLimit limit;
        QString why;
        if (limitDepth > 1)
            why = QStringLiteral("элемент «%1» внутри «limit»").arg(reader.ElementName());
        else if (current->limit)
            why = QStringLiteral("два элемента «limit»");
        else if (ReadLengthLimit(reader, &limit, &why))
            current->limit = limit;
        if (!why.isEmpty()) {
            fault = QStringLiteral("группа «%1»: %2").arg(current->name, why);
            line = reader.LineNumber();
            column = reader.ColumnNumber();
        }
    };
    auto end = [&] {
        if (limitDepth > 0)
            --limitDepth;
        else
            current = current->parent;
    };
    reader.ReadSubtree(start, end);
    return fault.isEmpty() || Fail(error, QString(), fault, line, column);
}

// A form attribute of `text`: a category other than Other, whose text is the
// string's own attribute.
static std::optional<EPluralCategory> FormAttribute(const CXmlScanner& reader, int i)
{
    const std::string_view name = reader.AttributeName(i);
    const std::optional<EPluralCategory> category =
        PluralCategoryNamed(QString::fromLatin1(name.data(), int(name.size())));
    return category == EPluralCategory::Other ? std::nullopt : category;
}

// `plural`, with the placeholder of the number when it is named.
template <class Refuse>
static bool ReadPlural(CXmlScanner& reader, SElement* element, const Refuse& refuse)
{
    if (IsPlural(element))
        return refuse(QStringLiteral("два элемента «plural»"));
    QString number;
    for (int i = 0; i < reader.AttributeCount(); ++i) {
        if (!reader.AttributeNameIs(i, "number"))
            return refuse(QStringLiteral("неизвестный атрибут «%1» элемента «plural»")
                              .arg(QString::fromUtf8(reader.AttributeName(i).data(),
                                                     int(reader.AttributeName(i).size()))));
        number = reader.AttributeValue(i);
    }
    if (reader.NextStartElement())
        return refuse(QStringLiteral("неизвестный элемент «%1» в элементе «plural»").arg(reader.ElementName()));
    if (!element->extra)
        element->extra = new SStringExtra;
    element->extra->plural = true;
    element->extra->numberPlaceholder = number;
    return true;
}

// `catalog`: the notes of the gettext message the string was made from,
// with `language` a catalog's own translator's comment.
template <class Refuse>
static bool ReadCatalogNotes(CXmlScanner& reader, SElement* element, const Refuse& refuse)
{
    SCatalogNotes notes = element->extra ? element->extra->catalog : SCatalogNotes();
    QString language;
    QStringList references;
    QStringList flags;
    std::optional<QString> comment;
    for (int i = 0; i < reader.AttributeCount(); ++i) {
        const QString value = reader.AttributeValue(i);
        if (reader.AttributeNameIs(i, "language"))
            language = value;
        else if (reader.AttributeNameIs(i, "references"))
            references = value.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        else if (reader.AttributeNameIs(i, "flags"))
            flags = value.split(QStringLiteral(", "), Qt::SkipEmptyParts);
        else if (reader.AttributeNameIs(i, "comment"))
            comment = value;
        else
            return refuse(QStringLiteral("неизвестный атрибут «%1» элемента «catalog»")
                              .arg(QString::fromUtf8(reader.AttributeName(i).data(),
                                                     int(reader.AttributeName(i).size()))));
    }
    if (reader.NextStartElement())
        return refuse(QStringLiteral("неизвестный элемент «%1» в элементе «catalog»").arg(reader.ElementName()));
    if (!language.isEmpty() && (!IsValidLanguageCode(language) || !references.isEmpty() || !flags.isEmpty()))
        return refuse(QStringLiteral("элемент «catalog» языка «%1»: у каталога языка бывает только комментарий")
                          .arg(language));
    if (notes.translatorComments.contains(language)
        || (language.isEmpty() && (!notes.references.isEmpty() || !notes.flags.isEmpty())))
        return refuse(QStringLiteral("два элемента «catalog» %1").arg(language.isEmpty() ? QStringLiteral("шаблона")
                                                                                       : QStringLiteral("языка «%1»").arg(language)));
    if (language.isEmpty()) {
        notes.references = references;
        notes.flags = flags;
    }
    if (comment && !comment->isEmpty())
        notes.translatorComments.insert(language, *comment);
    if (notes.IsEmpty())
        return true;
    if (!element->extra)
        element->extra = new SStringExtra;
    element->extra->catalog = notes;
    return true;
}

// `states`: the codes of the texts in each state, separated by spaces.
template <class Refuse>
static bool ReadStateLists(CXmlScanner& reader, SElement* element, bool* seen, const Refuse& refuse)
{
    if (*seen)
        return refuse(QStringLiteral("два элемента «states»"));
    *seen = true;
    for (int i = 0; i < reader.AttributeCount(); ++i) {
        const ETextState state = reader.AttributeNameIs(i, StoredStateName(ETextState::NeedsReview))
            ? ETextState::NeedsReview
            : ETextState::Approved;
        if (state == ETextState::Approved && !reader.AttributeNameIs(i, StoredStateName(ETextState::Approved)))
            return refuse(QStringLiteral("неизвестный атрибут «%1» элемента «states»")
                              .arg(QString::fromUtf8(reader.AttributeName(i).data(), int(reader.AttributeName(i).size()))));
        const QString codes = reader.AttributeValue(i);
        // The codes come in ascending order, as the string's texts do.
        auto text = element->texts.cbegin();
        for (int start = 0; start < codes.size();) {
            int end = codes.indexOf(QLatin1Char(' '), start);
            if (end < 0)
                end = codes.size();
            const QStringRef code = codes.midRef(start, end - start);
            start = end + 1;
            if (code.isEmpty())
                continue;
            // The code of the string's own text, when it has one, is shared
            // with it (one out of order is merely not shared).
            while (text != element->texts.cend() && code.compare(text.key()) > 0)
                ++text;
            QString language;
            if (text != element->texts.cend() && code == text.key()) {
                language = text.key();
            } else {
                language = code.toString();
                if (!IsValidLanguageCode(language))
                    return refuse(QStringLiteral("в элементе «states» код «%1», который нельзя записать").arg(language));
            }
            if (!element->extra)
                element->extra = new SStringExtra;
            QMap<QString, STextExtra>& languages = element->extra->languages;
            const int held = languages.size();
            languages.insert(language, STextExtra(state));
            if (languages.size() == held)
                return refuse(QStringLiteral("состояние текста языка «%1» указано дважды").arg(language));
        }
    }
    if (reader.NextStartElement())
        return refuse(QStringLiteral("неизвестный элемент «%1» в элементе «states»").arg(reader.ElementName()));
    return true;
}

// The children of a string's `s` in a file that may hold extra data. What
// this program does not know would be lost by a save: the file is refused.
bool CDataStorage::ReadExtra(CXmlScanner& reader, SElement* element, SFileError* error)
{
    auto refuse = [&](const QString& why) {
        return Fail(error, QString(), QStringLiteral("строка «%1»: %2").arg(element->key, why),
                    reader.LineNumber(), reader.ColumnNumber());
    };
    bool forms = false;
    bool states = false;
    while (reader.NextStartElement()) {
        if (reader.ElementNameIs("states")) {
            if (!ReadStateLists(reader, element, &states, refuse))
                return false;
            continue;
        }
        if (reader.ElementNameIs("plural")) {
            if (!ReadPlural(reader, element, refuse))
                return false;
            continue;
        }
        if (reader.ElementNameIs("catalog")) {
            if (!ReadCatalogNotes(reader, element, refuse))
                return false;
            continue;
        }
        if (readingFormat >= kLimitsFormat && reader.ElementNameIs("limit")) {
            SLengthLimit limit;
            QString why;
            if (element->extra && element->extra->limit)
                return refuse(QStringLiteral("два элемента «limit»"));
            if (!ReadLengthLimit(reader, &limit, &why))
                return refuse(why);
            if (reader.NextStartElement())
                return refuse(QStringLiteral("неизвестный элемент «%1» в элементе «limit»").arg(reader.ElementName()));
            if (!element->extra)
                element->extra = new SStringExtra;
            element->extra->limit = limit;
            continue;
        }
        if (!reader.ElementNameIs("text"))
            return refuse(QStringLiteral("неизвестный элемент «%1»").arg(reader.ElementName()));
        STextExtra text;
        QString language;
        for (int i = 0; i < reader.AttributeCount(); ++i) {
            const QString value = reader.AttributeValue(i);
            if (reader.AttributeNameIs(i, "language")) {
                language = value;
            } else if (reader.AttributeNameIs(i, "state")) {
                const std::optional<ETextState> state = StoredState(value);
                if (!state)
                    return refuse(QStringLiteral("неизвестное состояние текста «%1»").arg(value));
                text.state = *state;
            } else if (reader.AttributeNameIs(i, "source")) {
                text.oldSource = value;
            } else if (const auto category = FormAttribute(reader, i)) {
                text.forms.insert(*category, value);
                forms = true;
            } else {
                return refuse(QStringLiteral("неизвестный атрибут «%1» элемента «text»")
                                  .arg(QString::fromUtf8(reader.AttributeName(i).data(),
                                                         int(reader.AttributeName(i).size()))));
            }
        }
        if (!IsValidLanguageCode(language))
            return refuse(QStringLiteral("элемент «text» без кода языка или с кодом «%1», который нельзя записать")
                              .arg(language));
        if (TextExtraOf(element, language))
            return refuse(QStringLiteral("два элемента «text» языка «%1»").arg(language));
        if (reader.NextStartElement())
            return refuse(QStringLiteral("неизвестный элемент «%1» в элементе «text»").arg(reader.ElementName()));
        // The code of the string's own text, when it has one, is shared with it.
        const auto shared = element->texts.constFind(language);
        if (text.IsPlain())
            continue;
        if (!element->extra)
            element->extra = new SStringExtra;
        element->extra->languages.insert(shared != element->texts.cend() ? shared.key() : language, text);
    }
    // Bytes that are not UTF-8 or broken markup inside the string end the
    // loop above: the reason is the scanner's.
    if (reader.HasError())
        return Fail(error, QString(), QStringLiteral("ошибка XML: %1").arg(reader.ErrorString()), reader.LineNumber(),
                    reader.ColumnNumber());
    if (forms && !IsPlural(element))
        return refuse(QStringLiteral("у строки есть формы множественного числа, но нет элемента «plural»"));
    return true;
}

// False, with `error` filled, at a text under a code that no save could write.
bool CDataStorage::ReadStrings(CXmlScanner& reader, FindingList& findings, SFileError* error)
{
    CCodeCache codes;
    while (reader.NextStartElement()) {
        auto* element = new SElement;
        int groupId = 0;
        QVector<QPair<QString, uint>> refused;
        for (int i = 0; i < reader.AttributeCount(); ++i) {
            QString field;
            if (reader.AttributeNameIs(i, "key")) {
                element->key = reader.AttributeValue(i);
                field = QStringLiteral("key");
            } else if (reader.AttributeNameIs(i, "group")) {
                groupId = reader.AttributeValue(i).toInt();
            } else if (reader.AttributeNameIs(i, "comment")) {
                element->comment = reader.AttributeValue(i);
                field = QStringLiteral("comment");
            } else {
                bool added = false;
                field = codes.Get(reader.AttributeName(i), &added);
                if (added && !IsValidLanguageCode(field)) {
                    RefuseUnwritableCode(error, reader, element->key, field);
                    delete element;
                    return false;
                }
                // Written in ascending order, so the end is the right place in a map of our own files.
                element->texts.insert(element->texts.constEnd(), field, reader.AttributeValue(i));
            }
            if (const uint character = reader.ControlCharacter(i))
                refused.append({field, character});
        }
        // A string whose group was not read stays in the project, in the root.
        SGroup* owner = groupsById.value(groupId, rootGroup);
        if (owner) {
            if (owner == rootGroup && !groupsById.contains(groupId))
                AddFinding(findings, reader, SFinding::ESeverity::Warning,
                           QStringLiteral("строка «%1» относится к группе номер %2, которой в файле нет; она "
                                          "показана в корневой группе и будет сохранена в ней")
                               .arg(element->key).arg(groupId));
            AddRefusedCharacters(findings, reader, owner, element, refused);
            owner->elements.append(element);
            allElements.append(element);
        } else {
            delete element;
            element = nullptr;
        }
        if (readingFormat < 2 || !element) {
            reader.SkipCurrentElement();
        } else if (!ReadExtra(reader, element, error)) {
            return false;
        }
    }
    return true;
}
