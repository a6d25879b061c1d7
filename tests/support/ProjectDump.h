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
