#pragma once
// A code of a program enumeration and the name the program shows for it;
// a table of them gives a drop-down its items and a list its texts.

#include <QString>

template <typename Code>
struct NamedCode {
    Code code;
    QString name;
};
