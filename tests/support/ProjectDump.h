#pragma once

#include <QString>

class CDataStorage;
struct SGroup;
struct SElement;

// A readable, complete description of a project (languages, the tree with
// names and ids when asked, every string with key, comment, all texts and
// what it holds beyond them, as "[en needs_review from "Old"]"),
// so that two projects compare equal exactly when their descriptions do and a
// failure shows where they differ.
QString DescribeProject(const CDataStorage& store, bool withIds = false);

// Builders for small test projects.
SGroup* AddGroup(SGroup* parent, const QString& name);
SElement* AddString(CDataStorage& store, SGroup* group, const QString& key,
                    const QString& comment = QString(),
                    std::initializer_list<std::pair<QString, QString>> texts = {});
// ru the reference; en in every state: "new" untranslated, "load" needing
// review since its source changed from "Загрузить игру", "save" translated,
// "quit" approved.
void BuildStatesProject(CDataStorage& store);
// "new: untranslated, load: needs_review from "Загрузить игру", ..." of `language`.
QString StatesOf(const CDataStorage& store, const QString& language);
