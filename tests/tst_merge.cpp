// The three-way merge of projects, one row per rule, on projects written as
// the listing `l10n-tool dump` prints.

#include "CDataStorage.h"
#include "FileError.h"
#include "GroupWalk.h"
#include "ProjectDump.h"
#include "ListingReader.h"
#include "ProjectListing.h"
#include "ProjectMerge.h"
#include "TestFiles.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The common ancestor of most rows. "en" comes first and is the reference language; "start" alone
// has a second text, and "Настройки" has a subgroup but no string of its own. lengthLimits()
// relies on "start" being the first string and "Меню" the first subgroup. The indentation and the
// empty first line are for reading only: Trimmed() takes them away.
const char* const kBase = R"(
    языки: en, ru
    группа: Игра
    группа: Игра / Меню
    группа: Игра / Меню / Пауза
    группа: Игра / Диалоги
    группа: Игра / Настройки
    группа: Игра / Настройки / Звук
    строка: Игра / Меню: start
    start [en]: Start
    start [ru]: Начать
    строка: Игра / Меню: exit
    exit [en]: Exit
    строка: Игра / Меню / Пауза: pause
    pause [en]: Pause
    строка: Игра / Диалоги: hello
    hello [en]: Hello
    строка: Игра / Настройки / Звук: volume
    volume [en]: Volume
)";

// Brings a listing to the form ListProject() gives when its lines are joined: no indentation, no
// blank lines, no line break at the end. Spaces at the end of a line go too, so an empty text is
// written "exit [ru]:".
QString Trimmed(const QString& listing)
{
    QStringList lines;
    for (const QString& line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.join(QLatin1Char('\n'));
}

// The base with some of its lines replaced: {"old line", "new lines"} ("" removes the line).
QString Edit(std::initializer_list<std::pair<const char*, const char*>> edits, const char* from = kBase)
{
    QStringList lines = Trimmed(QString::fromUtf8(from)).split(QLatin1Char('\n'));
    for (const auto& [old, replacement] : edits) {
        // The old line must match whole, and the first one found is replaced. The edits run in
        // turn, so a later one also sees single lines written by an earlier one. A replacement of
        // several lines stays one entry of the list, and its inner lines cannot be found by a
        // later edit.
        const int at = lines.indexOf(QString::fromUtf8(old));
        // Stops the whole run: a mistyped line would otherwise leave the listing unedited, and the
        // row might pass without testing its rule.
        if (at < 0)
            qFatal("the line to edit is not in the listing: %s", old);
        lines[at] = QString::fromUtf8(replacement);
    }
    // A second pass drops the entries replaced with "", which is how a line is removed.
    return Trimmed(lines.join(QLatin1Char('\n')));
}

// The base in the trimmed form that Edit() returns, for a side that changed nothing.
QString Same()
{
    return Trimmed(QString::fromUtf8(kBase));
}


// Few distinct names and texts, so that random projects repeat them the way
// real ones do (two groups "Меню", the same text in many strings).
QString Pick(QRandomGenerator& random, std::initializer_list<const char*> words)
{
    // bounded() excludes its upper limit, so the index stays inside the list; the list must not be
    // empty.
    return QString::fromUtf8(words.begin()[random.bounded(int(words.size()))]);
}

QString RandomName(QRandomGenerator& random)
{
    return Pick(random, {"Меню", "Диалоги", "Пауза", "Титры", "A", "B"});
}

// The empty text, the line break and the markup with a ready-made entity are there to strain the
// writing and reading of the project file as well as the merge.
QString RandomText(QRandomGenerator& random)
{
    return Pick(random, {"", "Start", "Начать", "Line\nbreak", "<b>&amp;</b>", "Exit", "Выход"});
}

// A list of its own, root first, so that callers can add, move or delete groups while they go
// through it.
QVector<SGroup*> GroupsOf(CDataStorage& store)
{
    QVector<SGroup*> groups;
    WalkGroupsPreOrder(store.rootGroup, [&](SGroup* group) { groups.append(group); });
    return groups;
}

void RandomProject(CDataStorage& store, QRandomGenerator& random)
{
    store.languages = QStringList{QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("de")};
    store.rootGroup = new SGroup;
    store.rootGroup->name = QStringLiteral("Игра");
    QVector<SGroup*> groups{store.rootGroup};
    // Up to seven groups besides the root. The parent is drawn from the groups made so far, so the
    // tree can become deep as well as wide.
    for (int i = random.bounded(8); i > 0; --i)
        groups.append(AddGroup(groups[random.bounded(groups.size())], RandomName(random)));
    for (int i = random.bounded(30); i > 0; --i) {
        // Up to 29 strings draw their keys from 40 numbers, so the same identifier often occurs
        // more than once in a project.
        SElement* element = AddString(store, groups[random.bounded(groups.size())],
                                      QStringLiteral("key%1").arg(random.bounded(40)), RandomText(random));
        for (const QString& code : store.languages)
            if (random.bounded(3))
                element->texts.insert(code, RandomText(random));
    }
}

// A group counts as inside itself, which RandomEdit() needs in order not to hang a group under
// itself. A null group is inside nothing.
bool IsInside(const SGroup* group, const SGroup* ancestor)
{
    for (; group; group = group->parent)
        if (group == ancestor)
            return true;
    return false;
}

// One random edit of the kinds a branch makes.
void RandomEdit(CDataStorage& store, QRandomGenerator& random)
{
    // The group and the string are drawn before the kind of edit is known, and some kinds use only
    // one of them. In a project without strings the element is null, and the edits that need one
    // do nothing.
    QVector<SGroup*> groups = GroupsOf(store);
    SGroup* group = groups[random.bounded(groups.size())];
    SElement* element = store.allElements.isEmpty() ? nullptr
                                                    : store.allElements[random.bounded(store.allElements.size())];
    switch (random.bounded(10)) {
    case 0:
        // operator[] adds the text if the language had none, so this both changes texts and adds
        // them.
        if (element)
            element->texts[store.languages[random.bounded(store.languages.size())]] = RandomText(random);
        break;
    case 1:
        if (element)
            element->texts.remove(store.languages[random.bounded(store.languages.size())]);
        break;
    case 2:
        if (element)
            element->comment = RandomText(random);
        break;
    case 3:
        // The numbers go up to 59 while RandomProject() stops at 39: some added keys are new,
        // others repeat an existing one.
        AddString(store, group, QStringLiteral("key%1").arg(random.bounded(60)), QString(),
                  {{QStringLiteral("en"), RandomText(random)}});
        break;
    case 4:
        // A string is listed both in its group and in allElements. It has to leave both lists
        // before it is deleted, or one of them would keep a dangling pointer.
        for (SGroup* g : groups)
            if (g->elements.removeOne(element)) {
                store.allElements.removeOne(element);
                delete element;
                break;
            }
        break;
    case 5:
        for (SGroup* g : groups)
            if (element && g->elements.removeOne(element)) {
                // The position is drawn after the string has left its old group, so it is in range
                // even when old and new group are the same. The + 1 lets it land at the end.
                // allElements is not touched, since the string stays in the project.
                group->elements.insert(random.bounded(group->elements.size() + 1), element);
                break;
            }
        break;
    case 6:
        group->name = RandomName(random);
        break;
    case 7:
        AddGroup(group, RandomName(random));
        break;
    case 8:
        // Only a group without subgroups goes, and the root, having no parent, stays. The group is
        // unhooked from its parent and its strings leave allElements first, while the group can
        // still be read.
        if (group->parent && group->children.isEmpty()) {
            group->parent->children.removeOne(group);
            for (SElement* doomed : group->elements)
                store.allElements.removeOne(doomed);
            store.DeleteGroup(group);
        }
        break;
    case 9: {
        SGroup* target = groups[random.bounded(groups.size())];
        // A group moved into its own subtree would cut that subtree off from the root and close a
        // ring of parents. The root itself cannot move.
        if (group->parent && !IsInside(target, group)) {
            group->parent->children.removeOne(group);
            target->children.insert(random.bounded(target->children.size() + 1), group);
            group->parent = target;
        }
        break;
    }
    }
}

// A copy through the project file, as a branch gets it.
bool Copy(CDataStorage& from, CDataStorage& to, const QString& path)
{
    // Writing and reading back gives the copy objects of its own, so an edit of one project cannot
    // reach another. It also puts base and sides through the same reader, and whatever loading
    // changes is the same in all of them. False if either step fails.
    QByteArray bytes;
    SFileError error;
    if (!from.SerializeProject(&bytes, &error))
        return false;
    WriteFileBytes(path, bytes);
    return to.OpenProject(path, &error);
}

// Changes texts of one language only, chosen by position, so that the same
// seed does the same to any copy of a project.
void EditLanguage(CDataStorage& store, quint32 seed, const QString& language)
{
    // A generator of its own, so that the choices depend on the seed and the number of strings and
    // not on what the test drew before.
    QRandomGenerator random(seed);
    // Runs one to six times, as i counts down to 0 inclusive. No string is added or removed here,
    // so the positions stay the same from one call to the next.
    for (int i = random.bounded(6); i >= 0 && !store.allElements.isEmpty(); --i) {
        SElement* element = store.allElements[random.bounded(store.allElements.size())];
        // Three times out of four a text is set. The number at its end keeps it from being empty:
        // "" becomes "3" when i is 3.
        if (random.bounded(4))
            element->texts[language] = RandomText(random) + QString::number(i);
        else
            element->texts.remove(language);
    }
}

// The project as its file would hold it. Comparing these bytes also catches differences of order
// that a comparison of single texts would miss.
QByteArray Bytes(CDataStorage& store)
{
    QByteArray bytes;
    SFileError error;
    store.SerializeProject(&bytes, &error);
    return bytes;
}

} // namespace

// merge() checks hand-written cases against an expected listing. The next two tests check
// properties that must hold for random projects, where the expected result comes from the edits
// themselves. lengthLimits() sets its values on the loaded projects directly.
class TestMerge : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void oneSideChanged_data();
    void oneSideChanged();
    void eachSideChangedALanguage_data();
    void eachSideChangedALanguage();
    void lengthLimits_data();
    void lengthLimits();
};

void TestMerge::merge_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ours");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("conflicts"); // places; " <markers>" where the text holds both versions
    const QString base = Same();
    // Serves the rows that start from kBase. Rows with another base, further down, call newRow()
    // themselves and must give the columns in the same order.
    auto row = [&](const char* name, const QString& ours, const QString& theirs, const QString& expected,
                   std::initializer_list<const char*> conflicts = {}) {
        QStringList places;
        for (const char* place : conflicts)
            places << QString::fromUtf8(place);
        QTest::newRow(name) << base << ours << theirs << expected << places;
    };

    row("unchanged on both sides", Same(), Same(), Same());
    row("changed on ours only", Edit({{"exit [en]: Exit", "exit [en]: Quit"}}), Same(),
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}}));
    row("changed on theirs only", Same(), Edit({{"exit [en]: Exit", "exit [en]: Quit"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}}));
    row("different strings of one group changed on each side", Edit({{"exit [en]: Exit", "exit [en]: Quit"}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}, {"start [ru]: Начать", "start [ru]: Пуск"}}));
    row("the same change on both sides", Edit({{"exit [en]: Exit", "exit [en]: Quit"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}}), Edit({{"exit [en]: Exit", "exit [en]: Quit"}}));
    // The merged text holds both versions, ours above theirs. The doubled backslash puts "\n" as
    // two characters into the listing, which is how it shows a line break inside a text.
    row("a text changed differently on both sides", Edit({{"exit [en]: Exit", "exit [en]: Quit"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Leave"}}),
        Edit({{"exit [en]: Exit", "exit [en]: <<<<<<< ours\\nQuit\\n=======\\nLeave\\n>>>>>>> theirs"}}),
        {"Игра / Меню: exit [en] <markers>"});
    row("a comment changed differently on both sides", Edit({{"hello [en]: Hello", "hello [комментарий]: A\nhello [en]: Hello"}}),
        Edit({{"hello [en]: Hello", "hello [комментарий]: B\nhello [en]: Hello"}}),
        Edit({{"hello [en]: Hello", "hello [комментарий]: <<<<<<< ours\\nA\\n=======\\nB\\n>>>>>>> theirs\nhello [en]: Hello"}}),
        {"Игра / Диалоги: hello [комментарий] <markers>"});
    // A removed text counts as a change: against an untouched side the removal wins without a
    // conflict.
    row("a text removed on one side", Edit({{"start [ru]: Начать", ""}}), Same(), Edit({{"start [ru]: Начать", ""}}));
    // The removed version takes part in the conflict as an empty text, hence the blank line
    // between the first marker and the separator.
    row("a text removed on one side and changed on the other", Edit({{"start [ru]: Начать", ""}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}),
        Edit({{"start [ru]: Начать", "start [ru]: <<<<<<< ours\\n\\n=======\\nПуск\\n>>>>>>> theirs"}}),
        {"Игра / Меню: start [ru] <markers>"});
    // The base has no Russian text for "exit". The empty one on ours equals that, so theirs alone
    // has changed and its translation is taken.
    row("an empty text from showing a group is no text", Edit({{"exit [en]: Exit", "exit [en]: Exit\nexit [ru]:"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nexit [ru]: Выход"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nexit [ru]: Выход"}}));
    row("a translation meets an empty text from theirs", Edit({{"exit [en]: Exit", "exit [en]: Exit\nexit [ru]: Выход"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nexit [ru]:"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nexit [ru]: Выход"}}));
    // The empty Russian text does not count as a change of the string; otherwise the deletion
    // would be reported as a conflict, as it is further down for "Hi".
    row("a string deleted on one side, its group only shown on the other",
        Edit({{"строка: Игра / Диалоги: hello", ""}, {"hello [en]: Hello", ""}}),
        Edit({{"hello [en]: Hello", "hello [en]: Hello\nhello [ru]:"}}),
        Edit({{"строка: Игра / Диалоги: hello", ""}, {"hello [en]: Hello", ""}}));
    row("a string added on one side keeps its place",
        Same(), Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: options\noptions [en]: Options"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: options\noptions [en]: Options"}}));
    // Without an ancestor the two strings are still compared text by text: the equal English one
    // passes, and only the Russian one gets markers.
    row("the same identifier added on both sides",
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: new\nnew [en]: New\nnew [ru]: Новая"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: new\nnew [en]: New\nnew [ru]: Новый"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: new\nnew [en]: New\n"
                                  "new [ru]: <<<<<<< ours\\nНовая\\n=======\\nНовый\\n>>>>>>> theirs"}}),
        {"Игра / Меню: new [ru] <markers>"});
    // One string results, in the group ours put it into. A place has no room for markers, so the
    // conflict is only reported.
    row("the same identifier added into different groups",
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: new"}}),
        Edit({{"hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: new"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: new"}}), {"Игра / Меню: new [группа]"});
    row("deleted on one side, unchanged on the other",
        Edit({{"строка: Игра / Диалоги: hello", ""}, {"hello [en]: Hello", ""}}), Same(),
        Edit({{"строка: Игра / Диалоги: hello", ""}, {"hello [en]: Hello", ""}}));
    // A change outweighs a deletion, so no work is lost: the string stays with the new text, and
    // the conflict names it without a language because it concerns the whole string.
    row("deleted on one side, changed on the other",
        Edit({{"строка: Игра / Диалоги: hello", ""}, {"hello [en]: Hello", ""}}),
        Edit({{"hello [en]: Hello", "hello [en]: Hi"}}), Edit({{"hello [en]: Hello", "hello [en]: Hi"}}),
        {"Игра / Диалоги: hello"});
    // Place and text merge separately: the string goes where theirs moved it and carries the text
    // ours gave it.
    row("moved on one side, changed on the other",
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}}),
        Edit({{"строка: Игра / Меню: exit", ""}, {"exit [en]: Exit", ""},
              {"hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: exit\nexit [en]: Exit"}}),
        Edit({{"строка: Игра / Меню: exit", ""}, {"exit [en]: Exit", ""},
              {"hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: exit\nexit [en]: Quit"}}));
    row("moved into different groups on both sides",
        Edit({{"строка: Игра / Меню: exit", ""}, {"exit [en]: Exit", ""},
              {"hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: exit\nexit [en]: Exit"}}),
        Edit({{"строка: Игра / Меню: exit", ""}, {"exit [en]: Exit", ""},
              {"pause [en]: Pause", "pause [en]: Pause\nстрока: Игра / Меню / Пауза: exit\nexit [en]: Exit"}}),
        Edit({{"строка: Игра / Меню: exit", ""}, {"exit [en]: Exit", ""},
              {"hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: exit\nexit [en]: Exit"}}),
        {"Игра / Диалоги: exit [группа]"});
    // Changes the two lines that hold the key. The strings behind c_str() are temporaries that
    // live until the end of the full expression, and so through the call of Edit(); kept in a
    // variable, the pointers would dangle.
    const auto renameExit = [](const char* key, const char* text = "Exit") {
        return Edit({{"строка: Игра / Меню: exit", (std::string("строка: Игра / Меню: ") + key).c_str()},
                     {"exit [en]: Exit", (std::string(key) + " [en]: " + text).c_str()}});
    };
    row("an identifier renamed differently on both sides", renameExit("quit"), renameExit("leave"), renameExit("quit"),
        {"Игра / Меню: quit"});
    // The string must be recognised as the old "exit" under its new key. Taken for a deletion and
    // an addition, it would lose "Leave" or come out twice.
    row("an identifier renamed on one side, its text changed on the other", renameExit("quit"),
        Edit({{"exit [en]: Exit", "exit [en]: Leave"}}), renameExit("quit", "Leave"));
    // A rename is a change too, so it outweighs the deletion like an edited text does.
    row("an identifier renamed on one side, the string deleted on the other", renameExit("quit"),
        Edit({{"строка: Игра / Меню: exit", ""}, {"exit [en]: Exit", ""}}), renameExit("quit"), {"Игра / Меню: quit"});
    row("the same identifier renamed alike on both sides", renameExit("quit"), renameExit("quit"), renameExit("quit"));
    row("a group added on one side", Same(),
        Edit({{"группа: Игра / Настройки / Звук", "группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"},
              {"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Титры: credits"}}),
        Edit({{"группа: Игра / Настройки / Звук", "группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"},
              {"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Титры: credits"}}));
    // Both sides' groups become one, with the string of ours before that of theirs.
    row("the same group added on both sides",
        Edit({{"группа: Игра / Настройки / Звук", "группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"},
              {"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Титры: a"}}),
        Edit({{"группа: Игра / Настройки / Звук", "группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"},
              {"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Титры: b"}}),
        Edit({{"группа: Игра / Настройки / Звук", "группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"},
              {"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Титры: a\nстрока: Игра / Титры: b"}}));
    // The array behind a named initializer_list lives as long as the list does, so the edits can
    // be used for several listings.
    const std::initializer_list<std::pair<const char*, const char*>> dropDialogues = {
        {"группа: Игра / Диалоги", ""}, {"строка: Игра / Диалоги: hello", ""}, {"hello [en]: Hello", ""}};
    row("a group deleted on one side", Edit(dropDialogues), Same(), Edit(dropDialogues));
    // The group comes back for the sake of "bye", but "hello", which theirs left as it was, stays
    // deleted. Only the group is reported.
    row("a group deleted on one side gets a string on the other", Edit(dropDialogues),
        Edit({{"hello [en]: Hello", "hello [en]: Hello\nстрока: Игра / Диалоги: bye"}}),
        Edit({{"строка: Игра / Диалоги: hello", "строка: Игра / Диалоги: bye"}, {"hello [en]: Hello", ""}}),
        {"группа Игра / Диалоги"});
    // A listing gives full paths, so renaming one group changes each line that passes through it,
    // its subgroup's included.
    const std::initializer_list<std::pair<const char*, const char*>> renameMenu = {
        {"группа: Игра / Меню", "группа: Игра / Главное меню"},
        {"группа: Игра / Меню / Пауза", "группа: Игра / Главное меню / Пауза"},
        {"строка: Игра / Меню: start", "строка: Игра / Главное меню: start"},
        {"строка: Игра / Меню: exit", "строка: Игра / Главное меню: exit"},
        {"строка: Игра / Меню / Пауза: pause", "строка: Игра / Главное меню / Пауза: pause"}};
    // The new strings were filed under the old name and must follow the group to its new one, on
    // both levels. The expected listing is made in two steps: the inner Edit() renames, the outer
    // one adds the strings to its result, whose bytes last until the call is over.
    row("a group renamed on one side gets a string on the other", Edit(renameMenu),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: options"},
              {"pause [en]: Pause", "pause [en]: Pause\nстрока: Игра / Меню / Пауза: resume"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Главное меню: options"},
              {"pause [en]: Pause", "pause [en]: Pause\nстрока: Игра / Главное меню / Пауза: resume"}},
             Edit(renameMenu).toUtf8().constData()));
    const std::initializer_list<std::pair<const char*, const char*>> renameSettings = {
        {"группа: Игра / Настройки", "группа: Игра / Параметры"},
        {"группа: Игра / Настройки / Звук", "группа: Игра / Параметры / Звук"},
        {"строка: Игра / Настройки / Звук: volume", "строка: Игра / Параметры / Звук: volume"}};
    // "Настройки" has no string by which it could be recognised, only the subgroup below it. The
    // new string must still end up under "Параметры", with no second "Настройки" left beside it.
    row("a group without strings renamed above its subgroups", Edit(renameSettings),
        Edit({{"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Настройки / Звук: music"}}),
        Edit({{"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Параметры / Звук: music"}},
             Edit(renameSettings).toUtf8().constData()));
    // The name of ours stays, and the conflict gives the group's path as it is in the result.
    row("a group renamed differently on both sides",
        Edit({{"группа: Игра / Диалоги", "группа: Игра / Беседы"}, {"строка: Игра / Диалоги: hello", "строка: Игра / Беседы: hello"}}),
        Edit({{"группа: Игра / Диалоги", "группа: Игра / Реплики"}, {"строка: Игра / Диалоги: hello", "строка: Игра / Реплики: hello"}}),
        Edit({{"группа: Игра / Диалоги", "группа: Игра / Беседы"}, {"строка: Игра / Диалоги: hello", "строка: Игра / Беседы: hello"}}),
        {"группа Игра / Беседы"});
    const std::initializer_list<std::pair<const char*, const char*>> renameDialogues = {
        {"группа: Игра / Диалоги", "группа: Игра / Титры"}, {"строка: Игра / Диалоги: hello", "строка: Игра / Титры: hello"}};
    const std::initializer_list<std::pair<const char*, const char*>> addCredits = {
        {"группа: Игра / Настройки / Звук", "группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"},
        {"volume [en]: Volume", "volume [en]: Volume\nстрока: Игра / Титры: credits"}};
    const QString creditsBesideDialogues = Trimmed(Edit(addCredits).replace(
        QStringLiteral("группа: Игра / Диалоги\n"), QString()).replace(
        QStringLiteral("группа: Игра / Настройки / Звук\nгруппа: Игра / Титры"),
        QStringLiteral("группа: Игра / Настройки / Звук\nгруппа: Игра / Титры\nгруппа: Игра / Диалоги")));
    // Renaming would give "Игра" two groups called "Титры". The added group gets the name, and the
    // renamed one keeps its old name and its string.
    row("a group renamed to the name of a group the other side added", Edit(renameDialogues), Edit(addCredits),
        Edit(addCredits), {"группа Игра / Диалоги"});
    // The same clash with the sides exchanged gives the same result: who added and who renamed
    // decides here, not which side is ours.
    row("a group the other side renamed to the name of a group we added", Edit(addCredits), Edit(renameDialogues),
        Edit(addCredits), {"группа Игра / Диалоги"});
    const QString reordered = Trimmed(QString::fromUtf8(R"(
        языки: en, ru
        группа: Игра
        группа: Игра / Диалоги
        группа: Игра / Меню
        группа: Игра / Меню / Пауза
        группа: Игра / Настройки
        группа: Игра / Настройки / Звук
        строка: Игра / Диалоги: hello
        hello [en]: Hello
        строка: Игра / Меню: start
        start [en]: Start
        start [ru]: Начать
        строка: Игра / Меню: exit
        exit [en]: Exit
        строка: Игра / Меню / Пауза: pause
        pause [en]: Pause
        строка: Игра / Настройки / Звук: volume
        volume [en]: Volume
    )"));
    // The order comes from theirs and the text from ours: a new order is a change of its own and
    // does not hide edits inside the groups.
    row("groups reordered on one side", Edit({{"exit [en]: Exit", "exit [en]: Quit"}}), reordered,
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}}, reordered.toUtf8().constData()));
    // Ours turned "start, exit" into "exit, start", while theirs put "options" behind "exit". The
    // result is "exit, options, start": the added string keeps to its neighbour, not to its number
    // in the list.
    row("strings reordered on one side, one added on the other",
        Edit({{"строка: Игра / Меню: start", ""}, {"start [en]: Start", ""}, {"start [ru]: Начать", ""},
              {"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: start\nstart [en]: Start\nstart [ru]: Начать"}}),
        Edit({{"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: options"}}),
        Edit({{"строка: Игра / Меню: start", ""}, {"start [en]: Start", ""}, {"start [ru]: Начать", ""},
              {"exit [en]: Exit", "exit [en]: Exit\nстрока: Игра / Меню: options\nстрока: Игра / Меню: start\n"
                                  "start [en]: Start\nstart [ru]: Начать"}}));
    // Each side's change of the list is applied: "de" comes in and "ru" goes. The Russian text of
    // "start" remains in the expected listing, as removing a language does not remove its texts.
    row("languages added on one side and removed on the other", Edit({{"языки: en, ru", "языки: en, ru, de"}}),
        Edit({{"языки: en, ru", "языки: en"}}), Edit({{"языки: en, ru", "языки: en, de"}}));
    // Because theirs edited a Russian text, the language stays in the list, and its removal is
    // reported instead of carried out.
    row("a language removed on one side whose texts the other edited", Edit({{"языки: en, ru", "языки: en"}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}), Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}),
        {"язык ru"});
    // Ours puts "Диалоги" into "Меню" and theirs "Меню" into "Диалоги". Both moves together would
    // make a ring without a way to the root, so the move of ours stands, and the conflict names
    // the group whose move was dropped.
    row("groups moved into each other",
        Edit({{"группа: Игра / Диалоги", ""},
              {"группа: Игра / Меню / Пауза", "группа: Игра / Меню / Пауза\nгруппа: Игра / Меню / Диалоги"},
              {"строка: Игра / Диалоги: hello", "строка: Игра / Меню / Диалоги: hello"}}),
        Edit({{"группа: Игра / Меню", "группа: Игра / Диалоги"}, {"группа: Игра / Меню / Пауза", "группа: Игра / Диалоги / Меню"},
              {"группа: Игра / Диалоги", "группа: Игра / Диалоги / Меню / Пауза"},
              {"строка: Игра / Меню: start", "строка: Игра / Диалоги / Меню: start"},
              {"строка: Игра / Меню: exit", "строка: Игра / Диалоги / Меню: exit"},
              {"строка: Игра / Меню / Пауза: pause", "строка: Игра / Диалоги / Меню / Пауза: pause"}}),
        Edit({{"группа: Игра / Диалоги", ""},
              {"группа: Игра / Меню / Пауза", "группа: Игра / Меню / Пауза\nгруппа: Игра / Меню / Диалоги"},
              {"строка: Игра / Диалоги: hello", "строка: Игра / Меню / Диалоги: hello"}}),
        {"группа Игра / Меню"});

    // States go with their texts.
    const char* const approved = "start [ru]: Начать\nstart [ru, состояние]: утверждено";
    // A text that needs review also carries the source text it was made from, on a line of its
    // own.
    const char* const review = "start [ru]: Начать\nstart [ru, состояние]: требует проверки\n"
                               "start [ru, прежний исходный текст]: Go";
    row("a state changed on one side", Edit({{"start [ru]: Начать", approved}}), Same(),
        Edit({{"start [ru]: Начать", approved}}));
    // The approval was given to "Начать". It does not pass to "Пуск", and its loss is no conflict.
    row("a text approved on one side and edited on the other", Edit({{"start [ru]: Начать", approved}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}), Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}));
    row("a text edited on one side and approved on the other", Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}),
        Edit({{"start [ru]: Начать", approved}}), Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}));
    const char* const referenceApproved = "start [ru]: Начать\nstart [en, состояние]: утверждено";
    row("a state of the reference language changed on one side", Edit({{"start [ru]: Начать", referenceApproved}}),
        Same(), Edit({{"start [ru]: Начать", referenceApproved}}));
    // Of "approved" and "needs review" the second wins without a conflict, so that no text counts
    // as finished while one side doubts it.
    row("states set differently on both sides: the less finished", Edit({{"start [ru]: Начать", approved}}),
        Edit({{"start [ru]: Начать", review}}), Edit({{"start [ru]: Начать", review}}));
    // Both sides have the same new text, so the approval fits it and is kept.
    row("a text changed on both sides alike, approved on one", Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск\nstart [ru, состояние]: утверждено"}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск\nstart [ru, состояние]: утверждено"}}));
    // Theirs translated from the old "Start" without knowing of "Begin". Its text is taken, but
    // the mark and the former source text set by ours stay with it.
    row("the reference changed on one side, a translation on the other",
        Edit({{"start [en]: Start", "start [en]: Begin"},
              {"start [ru]: Начать", "start [ru]: Начать\nstart [ru, состояние]: требует проверки\n"
                                     "start [ru, прежний исходный текст]: Start"}}),
        Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}),
        Edit({{"start [en]: Start", "start [en]: Begin"},
              {"start [ru]: Начать", "start [ru]: Пуск\nstart [ru, состояние]: требует проверки\n"
                                     "start [ru, прежний исходный текст]: Start"}}));
    // Neither side has a mark here: the merge itself must see that "Start" became "Begin",
    // withdraw the approval and note the former source text.
    row("the reference changed on theirs, where an earlier tool marked nothing", Edit({{"start [ru]: Начать", approved}}),
        Edit({{"start [en]: Start", "start [en]: Begin"}}),
        Edit({{"start [en]: Start", "start [en]: Begin"},
              {"start [ru]: Начать", "start [ru]: Начать\nstart [ru, состояние]: требует проверки\n"
                                     "start [ru, прежний исходный текст]: Start"}}));
    // A state alone is enough of a change to keep a string the other side deleted.
    row("deleted on one side, only its state changed on the other", Edit({{"start [ru]: Начать", approved}}),
        Edit({{"строка: Игра / Меню: start", ""}, {"start [en]: Start", ""}, {"start [ru]: Начать", ""}}),
        Edit({{"start [ru]: Начать", approved}}), {"Игра / Меню: start"});

    // Plural forms merge one by one; the reference's forms too.
    const char* const plural = "start [ru]: Начать\nstart [множественное число]: %d\nstart [en, форма one]: One start\n"
                               "start [ru, форма one]: Начало";
    // The plural's source, its forms and the single text belong to one string, and an edit of
    // another string must not disturb them.
    row("a string made plural on one side, another text edited on the other", Edit({{"start [ru]: Начать", plural}}),
        Edit({{"exit [en]: Exit", "exit [en]: Quit"}}),
        Edit({{"start [ru]: Начать", plural}, {"exit [en]: Exit", "exit [en]: Quit"}}));
    // The translator's comment is for "de", which is not among the project's languages: notes must
    // survive the merge even then.
    const char* const notes = "exit [en]: Exit\nexit [ссылки gettext]: menu.c:4\nexit [флаги gettext]: no-c-format\n"
                              "exit [de, комментарий переводчика]: kurz";
    // Kept as bytes because Edit() takes its starting listing as a plain UTF-8 pointer, which has
    // to stay valid for the calls below.
    const QByteArray notesBase = Edit({{"exit [en]: Exit", notes}}).toUtf8();
    QTest::newRow("a catalog's notes, changed on one side, a text on the other")
        << QString::fromUtf8(notesBase) << Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}, notesBase)
        << Edit({{"exit [флаги gettext]: no-c-format", "exit [флаги gettext]: c-format"}}, notesBase)
        << Edit({{"start [ru]: Начать", "start [ru]: Пуск"}, {"exit [флаги gettext]: no-c-format", "exit [флаги gettext]: c-format"}},
                notesBase)
        << QStringList();
    const QByteArray pluralBase = Edit({{"start [ru]: Начать", plural}}).toUtf8();
    const char* const ruOne = "start [ru, форма one]: Начало";
    // The forms of different languages do not collide, although both belong to the form "one" of
    // the same string.
    QTest::newRow("forms edited on both sides, different ones")
        << QString::fromUtf8(pluralBase) << Edit({{ruOne, "start [ru, форма one]: Старт"}}, pluralBase)
        << Edit({{"start [en, форма one]: One start", "start [en, форма one]: A start"}}, pluralBase)
        << Edit({{ruOne, "start [ru, форма one]: Старт"},
                 {"start [en, форма one]: One start", "start [en, форма one]: A start"}}, pluralBase)
        << QStringList();
    // Unlike a text, a form gets no markers: the version of ours stays, and the report is the only
    // trace of theirs.
    QTest::newRow("a form edited on both sides differently")
        << QString::fromUtf8(pluralBase) << Edit({{ruOne, "start [ru, форма one]: Старт"}}, pluralBase)
        << Edit({{ruOne, "start [ru, форма one]: Пуск"}}, pluralBase)
        << Edit({{ruOne, "start [ru, форма one]: Старт"}}, pluralBase)
        << QStringList{QStringLiteral("Игра / Меню: start [ru, форма one]")};
    // The string stays single as ours made it, and the edited form of theirs is dropped with it.
    // The conflict names the plural as a whole, not the form.
    QTest::newRow("made single on one side, a form edited on the other")
        << QString::fromUtf8(pluralBase) << Same() << Edit({{ruOne, "start [ru, форма one]: Старт"}}, pluralBase)
        << Same() << QStringList{QStringLiteral("Игра / Меню: start [множественное число]")};
    const char* const twice = "языки: en\nгруппа: Игра\nстрока: Игра: dup\ndup [en]: A\nстрока: Игра: dup\ndup [en]: B";
    // The first "dup" is compared with the first and the second with the second. Ours changed B
    // and theirs A, so both changes are kept; matched by key alone, one would land in the wrong
    // string.
    QTest::newRow("repeated identifiers are matched in order")
        << Trimmed(QString::fromUtf8(twice)) << Edit({{"dup [en]: B", "dup [en]: B2"}}, twice)
        << Edit({{"dup [en]: A", "dup [en]: A2"}}, twice)
        << Edit({{"dup [en]: A", "dup [en]: A2"}, {"dup [en]: B", "dup [en]: B2"}}, twice) << QStringList();
    // With an empty base everything is new on both sides. The group "Игра" must still appear once,
    // holding the strings of ours and then of theirs.
    QTest::newRow("both sides added the project") << QString()
        << QStringLiteral("языки: en\nгруппа: Игра\nстрока: Игра: a") << QStringLiteral("языки: en\nгруппа: Игра\nстрока: Игра: b")
        << QStringLiteral("языки: en\nгруппа: Игра\nстрока: Игра: a\nстрока: Игра: b") << QStringList();
}

void TestMerge::merge()
{
    QFETCH(QString, base);
    QFETCH(QString, ours);
    QFETCH(QString, theirs);
    QFETCH(QString, expected);
    QFETCH(QStringList, conflicts);
    // In the order of the arguments of MergeProjects(): base, ours, theirs.
    CDataStorage stores[3];
    ReadListing(base, stores[0]);
    ReadListing(ours, stores[1]);
    ReadListing(theirs, stores[2]);

    CDataStorage merged;
    const SMergeReport report = MergeProjects(stores[0], stores[1], stores[2], merged);
    QString why;
    QVERIFY2(SameBytes(ListProject(merged).join(QLatin1Char('\n')).toUtf8(), expected.toUtf8(), &why),
             qPrintable(why));
    // The listing must show as many strings as allElements holds, or the merge left the list and
    // the tree of groups at odds. For an unchanged kBase both give 5.
    int walked = 0;
    for (const SElement* element : merged.allElements)
        walked += element ? 1 : 0;
    QCOMPARE(walked, ListProject(merged).filter(QRegularExpression(QStringLiteral("^строка: "))).size());
    QStringList places;
    for (const SMergeConflict& conflict : report.conflicts) {
        places << conflict.place + (conflict.markers ? QStringLiteral(" <markers>") : QString());
        // A conflict without an explanation would fail here even when its place is right.
        QVERIFY2(!conflict.reason.isEmpty(), qPrintable(conflict.place));
    }
    // The order of the conflicts counts too. Checked last, so that a wrong merge is first shown by
    // its text.
    QCOMPARE(places, conflicts);
}

// The seed is the whole input of a row and part of its name, so one failing case can be run again
// alone, as in "oneSideChanged:seed 7".
void TestMerge::oneSideChanged_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 60; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever one side did, merging it with an untouched copy, from either side,
// or with the same work done twice, gives that side byte for byte.
void TestMerge::oneSideChanged()
{
    QFETCH(quint32, seed);
    // The same generator makes the project and then the edits, so the seed fixes both.
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    CDataStorage original;
    RandomProject(original, random);
    CDataStorage base, changed;
    QVERIFY(Copy(original, base, dir.filePath(QStringLiteral("base.zes"))));
    QVERIFY(Copy(original, changed, dir.filePath(QStringLiteral("changed.zes"))));
    // One to twelve edits in a row, so that they also meet each other, such as a string added to a
    // group that is then moved.
    for (int i = 1 + random.bounded(12); i > 0; --i)
        RandomEdit(changed, random);
    // Taken before the merges, so a merge that altered its input could not alter the expectation
    // with it.
    const QByteArray expected = Bytes(changed);

    // Pairs of ours and theirs: the change on theirs, the change on ours, and the same change on
    // both.
    const CDataStorage* sides[][2] = {{&base, &changed}, {&changed, &base}, {&changed, &changed}};
    for (const auto& side : sides) {
        // A fresh target for each pair, so that nothing is left over from the merge before.
        CDataStorage merged;
        const SMergeReport report = MergeProjects(base, *side[0], *side[1], merged);
        QString why;
        // The message adds the listing of the base, since a random project cannot be read from the
        // test's source.
        QVERIFY2(SameBytes(Bytes(merged), expected, &why),
                 qPrintable(why + QStringLiteral("\nbase:\n") + DescribeProject(base)));
        QVERIFY(report.conflicts.isEmpty());
    }
}

void TestMerge::eachSideChangedALanguage_data()
{
    // The same seeds, but other edits.
    oneSideChanged_data();
}

// Ours translated German, theirs Russian: the merge holds both, from either side.
// (A change of the reference language, English, marks the translations: see merge().)
void TestMerge::eachSideChangedALanguage()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    CDataStorage original;
    RandomProject(original, random);
    CDataStorage base, ours, theirs, both;
    QVERIFY(Copy(original, base, dir.filePath(QStringLiteral("base.zes"))));
    QVERIFY(Copy(original, ours, dir.filePath(QStringLiteral("ours.zes"))));
    QVERIFY(Copy(original, theirs, dir.filePath(QStringLiteral("theirs.zes"))));
    // Gets both sides' edits one after the other and so shows what the merge should come to.
    QVERIFY(Copy(original, both, dir.filePath(QStringLiteral("both.zes"))));
    const QString de = QStringLiteral("de");
    const QString ru = QStringLiteral("ru");
    EditLanguage(ours, seed, de);
    // Another seed, 8 when the row's is 1, so that the two sides do not choose the same strings in
    // step. The repeated calls below must use the same numbers.
    EditLanguage(theirs, seed * 7 + 1, ru);
    // Each call touches the texts of its own language only and finds the strings at the same
    // positions, so the result does not depend on which goes first.
    EditLanguage(both, seed, de);
    EditLanguage(both, seed * 7 + 1, ru);
    const QByteArray expected = Bytes(both);

    // The edits cannot collide, so exchanging the sides must change nothing, not even the order in
    // the file.
    const CDataStorage* sides[][2] = {{&ours, &theirs}, {&theirs, &ours}};
    for (const auto& side : sides) {
        CDataStorage merged;
        const SMergeReport report = MergeProjects(base, *side[0], *side[1], merged);
        QString why;
        QVERIFY2(SameBytes(Bytes(merged), expected, &why), qPrintable(why));
        QVERIFY(report.conflicts.isEmpty());
    }
}

void TestMerge::lengthLimits_data()
{
    // The limit (in characters, 0: none) of the string "start" and of the group "Меню" on each side.
    QTest::addColumn<QVector<int>>("stringLimits"); // base, ours, theirs, merged
    // The same four places as in the first column. The string's and the group's values are
    // independent, so a row can change one and hold the other still.
    QTest::addColumn<QVector<int>>("groupLimits");
    QTest::addColumn<int>("conflicts");
    QTest::newRow("kept while a text is edited") << QVector<int>{20, 20, 20, 20} << QVector<int>{30, 30, 30, 30} << 0;
    QTest::newRow("changed on theirs") << QVector<int>{20, 20, 25, 25} << QVector<int>{30, 30, 35, 35} << 0;
    // A limit that the base lacks and one side sets is taken like any other change.
    QTest::newRow("set on ours") << QVector<int>{0, 20, 0, 20} << QVector<int>{0, 30, 0, 30} << 0;
    // 20 became 15 on one side and 25 on the other. The merge keeps 15 because it is ours, not
    // because it is the smaller.
    QTest::newRow("changed both ways: ours") << QVector<int>{20, 15, 25, 15} << QVector<int>{30, 30, 30, 30} << 1;
    // The values 31 and 32 both differ from the base's 30, so ours gives 31 and one conflict.
    QTest::newRow("a group's, changed both ways: ours") << QVector<int>{20, 20, 20, 20} << QVector<int>{30, 31, 32, 31}
                                                        << 1;
}

// Length limits of strings and groups merge as one value each; before,
// the driver dropped every limit of a string or group both sides kept.
void TestMerge::lengthLimits()
{
    QFETCH(QVector<int>, stringLimits);
    QFETCH(QVector<int>, groupLimits);
    QFETCH(int, conflicts);
    CDataStorage stores[3];
    for (int side = 0; side < 3; ++side) {
        // Theirs edits another text of the string, so that the string is merged field by field.
        ReadListing(side == 2 ? Edit({{"start [ru]: Начать", "start [ru]: Пуск"}}) : QString::fromUtf8(kBase),
                    stores[side]);
        // The string "start", the first one in kBase.
        SElement* start = stores[side].allElements.value(0);
        // For 0 nothing is set, so the string has no limit at all rather than a limit of zero
        // characters.
        if (stringLimits[side] > 0)
            stores[side].SetLengthLimit(start, SLengthLimit{stringLimits[side]});
        // The first subgroup of "Игра" is "Меню", whose name is checked again in the merged
        // project below.
        if (groupLimits[side] > 0)
            stores[side].rootGroup->children.first()->limit = SLengthLimit{groupLimits[side]};
    }
    CDataStorage merged;
    const SMergeReport report = MergeProjects(stores[0], stores[1], stores[2], merged);
    QCOMPARE(report.conflicts.size(), conflicts);
    const SElement* start = merged.allElements.value(0);
    QCOMPARE(start->key, QStringLiteral("start"));
    // The text of theirs has arrived, so the string was indeed merged and not copied whole from
    // ours with its limit.
    QCOMPARE(start->texts.value(QStringLiteral("ru")), QStringLiteral("Пуск"));
    // The limit sits in a part that a string may lack. A missing part and a missing limit both
    // read as 0, the table's value for none.
    const auto limit = start->extra ? start->extra->limit : std::nullopt;
    QCOMPARE(limit ? limit->characters : 0, stringLimits[3]);
    const SGroup* menu = merged.rootGroup->children.first();
    QCOMPARE(menu->name, QStringLiteral("Меню"));
    QCOMPARE(menu->limit ? menu->limit->characters : 0, groupLimits[3]);
}

// The merge needs no window, so the test runs without a display.
QTEST_GUILESS_MAIN(TestMerge)
#include "tst_merge.moc"
