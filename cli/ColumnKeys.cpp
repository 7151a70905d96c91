// Making names unique, case-blind, without ever taking a real label's name for a made one.
#include "ColumnKeys.h"

UniqueNames::UniqueNames(const std::vector<std::string>& real)
{
    for (const std::string& name : real)
        m_real.insert(Folded(name));
}

std::string UniqueNames::Folded(std::string_view name)
{
    std::string folded(name);
    // Only ASCII letters are folded; other bytes, such as those of UTF-8 sequences, stay as they
    // are.
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

bool UniqueNames::IsTaken(std::string_view name) const
{
    return m_taken.count(Folded(name)) != 0;
}

bool UniqueNames::IsFree(const std::string& name, bool made) const
{
    const std::string folded = Folded(name);
    // A made name must also avoid every real label, even one not yet taken.
    return m_taken.count(folded) == 0 && !(made && m_real.count(folded) != 0);
}

std::string UniqueNames::Take(const std::string& base, bool made)
{
    std::string name = base;
    // Once a suffix is added the name counts as made: with labels "A", "A", "A_2", the second "A"
    // skips the real "A_2" and becomes "A_3".
    for (unsigned n = 2; !IsFree(name, made); ++n) {
        name = base + "_" + std::to_string(n);
        made = true;
    }
    m_taken.insert(Folded(name));
    return name;
}

std::vector<std::string> ColumnKeys(const std::vector<std::string>& leading, const std::vector<std::string>& labels)
{
    std::vector<std::string> real;
    for (const std::string& label : labels) {
        // Empty labels are not real names; they get made ones below.
        if (!label.empty())
            real.push_back(label);
    }
    UniqueNames names(real);
    std::vector<std::string> keys;
    keys.reserve(leading.size() + labels.size());
    // Leading names are taken first and as real, so a label equal to one gets a suffix instead.
    for (const std::string& name : leading)
        keys.push_back(names.Take(name));
    for (std::size_t k = 0; k < labels.size(); ++k) {
        if (labels[k].empty())
            keys.push_back(names.Take("col" + std::to_string(k + 1), true));
        else
            keys.push_back(names.Take(labels[k]));
    }
    return keys;
}
