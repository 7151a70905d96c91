// The small table the find, copy and edit tests share: texts with case, Chinese, tabs, line
// feeds, quotes and a byte that is not UTF-8, beside integers and reals.
#pragma once

#include "TableBytes.h"
#include "TableFormat.h"

// Columns (grid column in brackets): _nRow [0], Name [1], Desc [2], Level [3], Rate [4].
inline TableBytes FindCopyTable()
{
    TableBytes table = TableBytes::Compact();
    table.Column("Name", ColumnTypeText).Column("Desc", ColumnTypeText).Column("Level", ColumnTypeNumber)
        .Column("Rate", ColumnTypeReal);
    table.Row(101).Text("Iron Sword").Text("造成冰冻效果").U32(10).Real(0.05f);
    table.Row(102).Text("iron ore").Text("冰冻, 持续3秒").U32(205).Real(1.5f);
    table.Row(103).Text("Sword of Fire").Text("a\tb").U32(3).Real(0.0f);
    table.Row(104).Text("swordfish").Text("line1\nline2 \"q\"").U32(42).Real(2.25f);
    table.Row(105).Text("\xff" "abc").Text("épée <b>&").U32(7).Real(100.0f);
    return table;
}
