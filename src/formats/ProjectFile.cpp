// The project file (.zes): the reader and the writer of the store.

#include "CDataStorage.h"
#include "Extension.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "LanguageCode.h"
#include "Prompt.h"
#include "XmlWriter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

QString GroupPath(const SGroup* group)
{
    QStringList names;
    for (; group; group = group->parent)
        names.prepend(group->name);
    return names.join(QStringLiteral(" / "));
}

bool RefuseCharacter(SFileError* error, const SGroup* group, const SElement* element,
                     const QString& where, uint character)
{
    return Fail(error, QString(),
                QStringLiteral("строка «%1» группы «%2» содержит в поле «%3» символ %4, "
                               "который нельзя записать в XML")
                    .arg(element->key, GroupPath(group), where, CharacterName(character)));
}

// Codes repeat on every string: reusing one shared QString per code keeps a
// large project small in memory.
class CCodeCache
{
public:
    QString Get(const QStringRef& name)
    {
        for (const QString& code : codes)
            if (name == code)
                return code;
        codes.append(name.toString());
        return codes.last();
    }

private:
    QVector<QString> codes;
};

// After a child has been read: skips its later siblings up to the parent's end.
void SkipRestOfElement(QXmlStreamReader& reader)
{
    while (reader.readNextStartElement())
        reader.skipCurrentElement();
}

int ReadInt(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    return attributes.value(name).toInt();
}

} // namespace

bool CDataStorage::SaveProject(const QString& path, SFileError* error)
{
    if (!path.isEmpty()) {
        filePath = path;
    } else if (filePath.isEmpty()) {
        const QString chosen = CPrompt::Current().SaveFileName(
            nullptr, QStringLiteral("Сохранить проект"), QStringLiteral("*.zes"));
        if (chosen.isEmpty()) {
            if (error)
                *error = SFileError();
            return false;
        }
        filePath = CompleteExtension(chosen, QStringLiteral("zes"));
    }
    return WriteXmlFile(
        filePath, [this](CXmlWriter& out, SFileError* e) { return WriteProject(out, e); }, error);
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
    out.StartElement(QLatin1String("settings"));
    out.StartElement(QLatin1String("languages"));
    for (const QString& code : languages) {
        out.StartElement(QLatin1String("language"));
        out.Attribute(QLatin1String("name"), code);
        out.EndElement();
    }
    out.EndElement();
    out.EndElement();

    out.StartElement(QLatin1String("groups"));
    int number = 0;
    if (rootGroup)
        WriteGroup(out, rootGroup, number);
    out.EndElement();

    out.StartElement(QLatin1String("strings"));
    if (!WriteStrings(out, rootGroup, false, error))
        return false;
    out.EndElement();
    out.EndElement();
    return true;
}

// Renumbers the groups in pre-order from `number` while writing them; iterative,
// so that the depth of the tree is bounded only by memory.
void CDataStorage::WriteGroup(CXmlWriter& out, SGroup* group, int& number)
{
    struct SOpen { SGroup* group; int nextChild; };
    QVector<SOpen> open;
    auto start = [&](SGroup* g) {
        out.StartElement(QLatin1String("group"));
        out.Attribute(QLatin1String("id"), QString::number(number));
        out.Attribute(QLatin1String("name"), g->name);
        g->id = number++;
        open.append({g, 0});
    };
    start(group);
    while (!open.isEmpty()) {
        SOpen& top = open.last();
        if (top.nextChild < top.group->children.size()) {
            start(top.group->children[top.nextChild++]);
        } else {
            out.EndElement();
            open.removeLast();
        }
    }
}

bool CDataStorage::WriteStrings(CXmlWriter& out, SGroup* group, bool gameFormat,
                                SFileError* error)
{
    QVector<QString> validCodes;
    bool ok = true;
    WalkGroupsPreOrder(group, [&](SGroup* g) {
        if (!ok)
            return;
        const QString groupId = QString::number(g->id);
        for (const SElement* element : g->elements) {
            if (element->key.isEmpty())
                continue;
            out.StartElement(QLatin1String("s"));
            if (!out.Attribute(QLatin1String("key"), element->key)) {
                ok = RefuseCharacter(error, g, element, QStringLiteral("key"), out.InvalidCharacter());
                return;
            }
            if (!gameFormat) {
                out.Attribute(QLatin1String("group"), groupId);
                if (!out.Attribute(QLatin1String("comment"), element->comment)) {
                    ok = RefuseCharacter(error, g, element, QStringLiteral("comment"),
                                         out.InvalidCharacter());
                    return;
                }
            }
            for (auto text = element->texts.cbegin(); text != element->texts.cend(); ++text) {
                if (!validCodes.contains(text.key())) {
                    if (!CheckLanguageCode(text.key(), error)) {
                        ok = false;
                        return;
                    }
                    validCodes.append(text.key());
                }
                if (!out.Attribute(text.key(), text.value())) {
                    ok = RefuseCharacter(error, g, element, text.key(), out.InvalidCharacter());
                    return;
                }
            }
            out.EndElement();
        }
    });
    return ok;
}

bool CDataStorage::OpenProject(const QString& path, SFileError* error)
{
    CDataStorage fresh;
    fresh.filePath = path;
    if (!fresh.ReadProjectFile(error))
        return false;
    Swap(fresh);
    return true;
}

bool CDataStorage::ReadProjectFile(SFileError* error)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << "Невозможно открыть XML-конфиг";
        const QString path = filePath;
        filePath.clear();
        if (!QFileInfo::exists(path)) {
            if (error)
                *error = SFileError{path, 0, 0, QString()};
            return false;
        }
        return Fail(error, path,
                    QStringLiteral("не удалось открыть файл (%1)").arg(file.errorString()));
    }
    if (file.size() == 0) {
        const QString path = filePath;
        filePath.clear();
        return Fail(error, path, QStringLiteral("это не файл проекта: файл пуст"));
    }
    QXmlStreamReader reader(&file);
    reader.setNamespaceProcessing(false);
    if (ReadProjectStream(reader, error))
        return true;
    if (error)
        error->file = filePath;
    filePath.clear();
    return false;
}

bool CDataStorage::ReadProjectStream(QXmlStreamReader& reader, SFileError* error)
{
    auto notProject = [&](const QString& why) {
        return Fail(error, QString(), QStringLiteral("это не файл проекта: %1").arg(why),
                    reader.lineNumber(), reader.columnNumber());
    };
    if (!reader.readNextStartElement()) {
        if (reader.hasError())
            return Fail(error, QString(),
                        QStringLiteral("ошибка XML: %1").arg(reader.errorString()),
                        reader.lineNumber(), reader.columnNumber());
        return notProject(QStringLiteral("в нём нет ни одного элемента"));
    }
    if (reader.name() != QLatin1String("project"))
        return notProject(QStringLiteral("корневой элемент «%1» вместо «project»")
                              .arg(reader.name().toString()));

    CCodeCache codes;
    int section = 0;
    while (reader.readNextStartElement()) {
        switch (section++) {
        case 0: { // settings: its first child lists the languages
            if (reader.readNextStartElement()) {
                while (reader.readNextStartElement()) {
                    languages.append(reader.attributes().value(QLatin1String("name")).toString());
                    reader.skipCurrentElement();
                }
                SkipRestOfElement(reader);
            }
            break;
        }
        case 1: { // groups: its first child is the root group
            if (reader.readNextStartElement()) {
                rootGroup = new SGroup;
                rootGroup->name = reader.attributes().value(QLatin1String("name")).toString();
                rootGroup->id = ReadInt(reader.attributes(), QLatin1String("id"));
                groupsById[rootGroup->id] = rootGroup;
                ReadChildGroups(reader, rootGroup);
                SkipRestOfElement(reader);
            }
            break;
        }
        case 2: { // strings
            while (reader.readNextStartElement()) {
                auto* element = new SElement;
                int groupId = 0;
                const QXmlStreamAttributes attributes = reader.attributes();
                for (const QXmlStreamAttribute& attribute : attributes) {
                    const QStringRef name = attribute.qualifiedName();
                    if (name == QLatin1String("key"))
                        element->key = attribute.value().toString();
                    else if (name == QLatin1String("group"))
                        groupId = attribute.value().toInt();
                    else if (name == QLatin1String("comment"))
                        element->comment = attribute.value().toString();
                    else
                        element->texts.insert(codes.Get(name), attribute.value().toString());
                }
                // A string whose group was not read stays in the project, in the root.
                SGroup* owner = groupsById.value(groupId, rootGroup);
                if (!owner) {
                    delete element;
                } else {
                    owner->elements.append(element);
                    allElements.append(element);
                }
                reader.skipCurrentElement();
            }
            break;
        }
        default:
            reader.skipCurrentElement();
        }
    }
    if (reader.hasError())
        return Fail(error, QString(), QStringLiteral("ошибка XML: %1").arg(reader.errorString()),
                    reader.lineNumber(), reader.columnNumber());
    if (!rootGroup)
        return notProject(QStringLiteral("в нём нет дерева групп"));
    return true;
}

// Reads the subtree of the group element the reader stands on; every nested
// element is a group. Iterative, so that nesting depth cannot overflow the stack.
void CDataStorage::ReadChildGroups(QXmlStreamReader& reader, SGroup* group)
{
    SGroup* current = group;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            auto* child = new SGroup;
            child->name = reader.attributes().value(QLatin1String("name")).toString();
            child->id = ReadInt(reader.attributes(), QLatin1String("id"));
            child->parent = current;
            current->children.append(child);
            groupsById[child->id] = child;
            current = child;
        } else if (token == QXmlStreamReader::EndElement) {
            if (current == group)
                return;
            current = current->parent;
        }
    }
}
