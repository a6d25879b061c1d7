#pragma once

#include "IdentifierIndex.h"
#include "Places.h"
#include "SElement.h"
#include "SExcelRow.h"
#include "SGroup.h"

#include "Finding.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QPair>
#include <QVector>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CXmlWriter;
class CXmlScanner;
class QIODevice;
enum class EDamageRule;
struct SFileError;

// Identifier (UTF-8) to text of one language, as assembled by the import.
using TranslationMap = std::map<std::string, QString>;
// What an import file says of the states of one language's texts: by
// identifier (UTF-8), the texts that need review (with the source they were
// made from) or are approved. `told`: the file tells every text's state, so
// a text without an entry is a finished translation; otherwise it says
// nothing of the others.
struct STranslationStates
{
    std::unordered_map<std::string, STextExtra> marked;
    bool told = false;
};

// A string whose text of one language changed, and the other text: the one
// it held before (none: no text in that language) until it is put back; with
// the string's extra data, which the change may have changed too (its state,
// or, for the reference language, every translation's state).
struct STextChange
{
    STextChange(SElement* element = nullptr, std::optional<QString> text = std::nullopt,
                QSharedDataPointer<SStringExtra> extra = {}, bool carriesExtra = false)
        : element(element), text(std::move(text)), extra(std::move(extra)), carriesExtra(carriesExtra)
    {
    }
    SElement* element = nullptr;
    std::optional<QString> text;
    QSharedDataPointer<SStringExtra> extra;
    bool carriesExtra = false; // `extra` is the string's other extra data, swapped with the text
};

// The one in-memory project: languages, the group tree and its strings.
// The program reaches it through GetInstance(); a separate object is only ever
// a project being read, which then replaces the store's content (see Swap).
class CDataStorage
{
public:
    QStringList languages;
    SGroup* rootGroup = nullptr;
    QVector<SElement*> allElements;
    QVector<SExcelRow> excelRows;
    QMap<int, SGroup*> groupsById;
    QString filePath;
    // Whether OpenProject builds the identifier index at once, so that the
    // editor's first identifier edit answers at once. Without it the index is
    // built at the first question (l10n-tool, which never asks, saves the time).
    bool indexKeysOnOpen = true;

    CDataStorage() = default;
    ~CDataStorage();
    CDataStorage(const CDataStorage&) = delete;
    CDataStorage& operator=(const CDataStorage&) = delete;

    static CDataStorage* GetInstance();

    // Replaces the project by the file at `path`; when it cannot be read, by the
    // default project with no file path. `error` receives the reason unless the
    // file simply does not exist; `findings` what the user must hear of a
    // project that was read.
    void LoadProject(const QString& path, SFileError* error = nullptr, FindingList* findings = nullptr);
    // Reads `path` into a fresh project and replaces this one only on success.
    bool OpenProject(const QString& path, SFileError* error = nullptr, FindingList* findings = nullptr);
    bool SaveProject(const QString& path, SFileError* error = nullptr);
    // Writes the project to `path` as SaveProject does, but the project stays
    // the file's it belongs to (a recovery copy).
    bool SaveCopy(const QString& path, SFileError* error = nullptr);
    bool WriteGameXML(const QString& path, SFileError* error = nullptr);
    bool WriteExcelXML(const QString& path, SFileError* error = nullptr);
    void FillExcelRows(SGroup* group);
    // Sets the text of `language` of every string whose identifier `translation`
    // holds, by the damage rule of the file it came from; returns how many
    // strings received a text. Changes every such string or, when memory runs
    // out (std::bad_alloc, passed on), none.
    // `previous`, when given, receives each changed string with the text it
    // held before (none: it had no text in that language). A text comes in
    // with the state `states` gives it (none: a finished translation); a text
    // the project holds already changes when its state does. A changed text
    // of the reference language marks the string's translations for review
    // (ReferenceTextChanged).
    int FillTranslateFromExcel(const QString& language, TranslationMap& translation, EDamageRule rule,
                               std::vector<STextChange>* previous = nullptr,
                               const STranslationStates* states = nullptr);
    void DeleteGroup(SGroup* group);

    // Strings enter and leave the project, and change identifier, through
    // these three, which keep the identifier index in step.
    void AddElement(SGroup* group, SElement* element);
    // Takes the string out of its group and the project; the caller owns it.
    void DetachElement(SGroup* group, SElement* element);
    void SetKey(SElement* element, const QString& key);
    // The same with the string's place, for undoing: PutElement restores
    // exactly what TakeElement returned while the project is as it left it.
    SElementPlace TakeElement(SGroup* group, SElement* element);
    void PutElement(SGroup* group, SElement* element, const SElementPlace& place);
    // A group and its subtree leave the tree and come back in place; the
    // detached records belong to whoever holds the SDetachedGroup.
    SDetachedGroup TakeGroup(SGroup* group);
    // Many strings at once, each list walked once.
    SDetachedStrings TakeElements(const QVector<QPair<SGroup*, SElement*>>& strings);
    void PutElements(const SDetachedStrings& detached);
    // To the end of `target` in the given order, and back to their places
    // while they are still the last of `target`.
    SMovedStrings MoveElementsTo(const QVector<QPair<SGroup*, SElement*>>& strings, SGroup* target);
    void MoveElementsBack(const SMovedStrings& moved, SGroup* target);
    void PutGroup(const SDetachedGroup& detached);
    // Sets or removes the text of one language; returns what it held.
    std::optional<QString> SetText(SElement* element, const QString& language,
                                   std::optional<QString> text);
    // Sets or removes (none: a plain finished translation) what one text holds
    // beside itself, its state first; returns what it held. The forms of a
    // plural text stay as they are.
    std::optional<STextExtra> SetTextExtra(SElement* element, const QString& language,
                                           std::optional<STextExtra> extra);
    // The reference text of `element` (the first language's) has just changed
    // from `oldReference`: every other language's non-empty text now needs
    // review and keeps the reference it was translated from (one that needed
    // review already keeps the older). Returns the string's extra data before,
    // which RestoreExtra puts back for an undo. Nothing changes when the
    // reference reads as before.
    QSharedDataPointer<SStringExtra> ReferenceTextChanged(SElement* element, const QString& oldReference);
    void RestoreExtra(SElement* element, QSharedDataPointer<SStringExtra> extra);
    // Makes the string plural, with the placeholder that carries the number,
    // or single, which drops every form but Other (the string's texts).
    // Returns the extra data before, for RestoreExtra.
    static QSharedDataPointer<SStringExtra> SetPlural(SElement* element, bool plural, const QString& numberPlaceholder);
    // Sets or removes one form of `language` (Other: the string's text, as
    // SetText); returns what it held.
    std::optional<QString> SetForm(SElement* element, const QString& language, EPluralCategory category,
                                   std::optional<QString> text);
    // Sets or removes (none, or an empty one) the length limit of a string's
    // texts or of a group's strings; returns what it held.
    std::optional<SLengthLimit> SetLengthLimit(SElement* element, std::optional<SLengthLimit> limit);
    std::optional<SLengthLimit> SetGroupLimit(SGroup* group, std::optional<SLengthLimit> limit);
    // Whether any string a save keeps (one with an identifier) holds extra
    // data (the file then carries its format version).
    bool HasExtraData() const;
    // Whether any group, or string a save keeps, has a length limit.
    bool HasLengthLimits() const;
    // Whether any string of the project has exactly this identifier.
    bool KeyExists(const QString& key) const;
    // Strings without identifier: a project file cannot hold them, so a save drops them.
    int CountStringsWithoutKey() const;

    // The project as written to a project file, for callers that keep it in
    // memory (the normaliser, the tests).
    bool SerializeProject(QByteArray* out, SFileError* error);
    bool ReadProjectFile(SFileError* error, FindingList* findings = nullptr);
    void Clear();
    void Swap(CDataStorage& other);
    void CreateDefaultProject();

private:
    bool ReadProjectDevice(QIODevice& file, SFileError* error, FindingList& findings);
    bool ReadProjectStream(CXmlScanner& reader, SFileError* error, FindingList& findings);
    void ReadLanguages(CXmlScanner& reader);
    bool ReadGroups(CXmlScanner& reader, FindingList& findings, SFileError* error);
    SGroup* ReadGroup(CXmlScanner& reader, SGroup* parent, FindingList& findings);
    bool ReadChildGroups(CXmlScanner& reader, SGroup* group, FindingList& findings, SFileError* error);
    bool ReadExtra(CXmlScanner& reader, SElement* element, SFileError* error);
    bool ReadStrings(CXmlScanner& reader, FindingList& findings, SFileError* error);
    bool ReadFormatVersion(CXmlScanner& reader, SFileError* error);
    bool WriteProject(CXmlWriter& out, SFileError* error);
    void WriteLanguages(CXmlWriter& out) const;
    bool WriteGroup(CXmlWriter& out, SGroup* group, int& number, SFileError* error);
    bool WriteStrings(CXmlWriter& out, SGroup* group, bool gameFormat, SFileError* error);

    // Built after a read; rebuilt at the next question when strings were added
    // to or taken from allElements directly (tests and tools build stores so).
    mutable CIdentifierIndex keyIndex;
    // The format version of the file being read (1: no version attribute).
    int readingFormat = 1;
};
