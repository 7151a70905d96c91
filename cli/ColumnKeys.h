// Unique names for things that a format keys by name: JSON keys and SQL columns of a table's
// columns, SQL tables, sheets and files of several inputs.
//
// The rule: names are compared without regard to ASCII case (SQLite and Excel do so). A name is
// taken as it is when it is free; otherwise "_2", "_3"... is appended, the first that is free.
// A made name (an appended one, or "col<k>" for an empty label) also never takes a name that is
// given as a real one anywhere (`reserved`), so a real label always keeps its own name.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

class UniqueNames {
public:
    // `real`: names that made ones must leave alone, wherever they come in the order.
    explicit UniqueNames(const std::vector<std::string>& real = {});

    // Takes `base` if free (and, when `made`, not a real name), else base_2, base_3...
    std::string Take(const std::string& base, bool made = false);
    bool IsTaken(std::string_view name) const;

private:
    static std::string Folded(std::string_view name);
    bool IsFree(const std::string& name, bool made) const;

    std::set<std::string> m_taken;
    std::set<std::string> m_real;
};

// The keys of a table's columns, in order: the `leading` ones (such as "_nRow", "_name") as they
// are, then one per label; an empty label becomes "col<k>", k its 1-based position among the
// table's columns; the n-th repeat of a label becomes "label_n".
std::vector<std::string> ColumnKeys(const std::vector<std::string>& leading, const std::vector<std::string>& labels);
