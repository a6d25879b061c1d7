#pragma once

#include <QString>

class CDataStorage;

// Builds a project from the lines `ListProject` prints (languages, group
// paths, strings and their fields), so that a test states a project in the
// same words a failure shows. Leading spaces of a line are ignored.
void ReadListing(const QString& listing, CDataStorage& store);
