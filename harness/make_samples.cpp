// qrb-make-samples: writes the sample data kept in examples/ through the harness's one writer of
// table bytes: two versions of an items table (3.1 in the compact layout, 3.2 in the fixed one,
// which removes, adds and changes rows and adds a column), a skills table, and the uistring.xml
// that names their rows. Every run writes the same bytes; a test compares them with examples/.
//
//   qrb-make-samples FOLDER
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "TableBytes.h"

namespace {

// Picks which of the two item tables the builders make: V31 gives a compact table without
// Durability, and V32 a fixed one with it. The builders also apply the row and value changes
// between the two.
enum class Version { V31, V32 };

// Item types as the game numbers them.
enum ItemType : std::uint32_t { kTool = 1, kWeapon = 2, kArmour = 3, kConsumable = 4, kMaterial = 5, kQuest = 6 };

// A row's _NameID is this base plus its id, and that same sum is the mid of its name in
// uistring.xml. For example, item 21001 is named by mid 521001.
constexpr std::uint32_t kItemNameBase = 500000;
// Works as kItemNameBase does but for skills, so skill 1001 is named by mid 601001; the two ranges
// and the interface mids from 100001 never meet.
constexpr std::uint32_t kSkillNameBase = 600000;

// One row of the items table, built either by Equipment from a kind and a material or by Plain;
// Plain never sets durability, so those rows write 0 in 3.2's Durability column.
struct Item {
    std::uint32_t id = 0;
    std::string name;  // the catalogue's text; empty: the catalogue lacks the row's _NameID
    std::uint32_t type = 0;
    std::uint32_t level = 0;
    std::uint32_t price = 0;
    std::uint32_t stack = 1;
    float weight = 0;
    float dropRate = 0;
    std::uint32_t durability = 0;
    std::string icon;
    std::string description;
};

// One material of the equipment grid: weightFactor scales the kind's weight, and note opens each
// description.
struct Material {
    const char* name;
    const char* code;
    std::uint32_t level;
    std::uint32_t price;
    float weightFactor;
    float dropRate;
    std::uint32_t durability;
    const char* note;
};

// Coral, the last, arrives with 3.2.
const Material kMaterials[] = {
    {u8"木", "wood", 1, 12, 0.6f, 0.25f, 60, u8"粗糙的木制品，新手的第一件装备。"},
    {u8"石", "stone", 5, 30, 1.4f, 0.15f, 90, u8"用采石场的花岗岩打磨而成。"},
    {u8"铜", "copper", 10, 85, 1.1f, 0.08f, 150, u8"铜制，容易保养。"},
    {u8"铁", "iron", 20, 240, 1.2f, 0.04f, 260, u8"铁匠铺的常见货色，结实耐用。"},
    {u8"钢", "steel", 30, 620, 1.2f, 0.02f, 400, u8"精炼钢打造，锋利而坚固。"},
    {u8"秘银", "mithril", 45, 1800, 0.7f, 0.006f, 650, u8"轻巧而坚韧的秘银打造。"},
    {u8"龙骨", "dragonbone", 60, 5200, 0.9f, 0.002f, 900, u8"以巨龙之骨锻造，传说只在采石场最深处出现。"},
    {u8"珊瑚", "coral", 50, 2600, 0.8f, 0.005f, 520, u8"潮汐退去后在礁石间采得的红珊瑚。"},
};
// Positions in kMaterials; they must follow its order, and kCoral, the last, is left out of 3.1 by
// Items.
constexpr std::size_t kMithril = 5;
constexpr std::size_t kDragonbone = 6;
constexpr std::size_t kCoral = 7;

// One kind of the equipment grid; priceTenths multiplies the material's price in tenths, so 13
// means 1.3 times.
struct Kind {
    const char* name;
    const char* code;
    std::uint32_t type;
    std::uint32_t priceTenths;  // of the material's price
    float weight;
    const char* use;
};

// The order here fixes the ids: a kind's rows start at 11000 plus its position times 100.
const Kind kKinds[] = {
    {u8"镐", "pickaxe", kTool, 10, 3.0f, u8"用于开采矿石。"},
    {u8"斧", "axe", kTool, 9, 2.5f, u8"伐木与战斗两用。"},
    {u8"锤", "hammer", kTool, 11, 4.0f, u8"敲碎岩石，也能修理装备。"},
    {u8"长剑", "sword", kWeapon, 13, 2.2f, u8"标准的单手武器。"},
    {u8"盾牌", "shield", kArmour, 12, 4.5f, u8"举盾时减少受到的伤害。"},
    {u8"短弓", "bow", kWeapon, 10, 1.2f, u8"远程武器，需要箭矢。"},
};
// Positions in kKinds, kept in step with its order.
constexpr std::size_t kPickaxe = 0;
constexpr std::size_t kHammer = 2;
constexpr std::size_t kSword = 3;

// Builds the row for one kind in one material. Only mithril prices and the dragonbone sword's drop
// rate depend on the version.
Item Equipment(std::size_t kind, std::size_t material, Version version)
{
    const Kind& k = kKinds[kind];
    const Material& m = kMaterials[material];
    Item item;
    // The iron sword, kind 3 and material 3, gets 11000 + 300 + 3 + 1 = 11304.
    item.id = 11000 + static_cast<std::uint32_t>(kind) * 100 + static_cast<std::uint32_t>(material) + 1;
    item.name = std::string(m.name) + k.name;
    item.type = k.type;
    item.level = m.level;
    // Integer arithmetic truncates: the iron sword costs 240 * 13 / 10 = 312, and the wooden axe
    // 12 * 9 / 10 = 10. In 3.2 the mithril sword falls from 2340 to 2340 * 8 / 10 = 1872.
    item.price = m.price * k.priceTenths / 10;
    if (version == Version::V32 && material == kMithril)
        item.price = item.price * 8 / 10;  // 3.2 made mithril cheaper
    // Rounds to one decimal: the iron sword gives 2.2 * 1.2 * 10 = 26.4, rounded to 26, then 2.6.
    item.weight = std::round(k.weight * m.weightFactor * 10.0f) / 10.0f;
    item.dropRate = m.dropRate;
    if (version == Version::V32 && kind == kSword && material == kDragonbone)
        item.dropRate = 0.001f;
    item.durability = m.durability;
    item.icon = std::string("itm_") + k.code + "_" + m.code;
    // High tiers explain themselves on a second line, as the game's own texts do.
    const std::string requirement = u8"需要等级" + std::to_string(m.level) + u8"。";
    // Note, use and requirement joined; mithril, coral and dragonbone (levels 45, 50, 60) put the
    // requirement on its own line.
    item.description = std::string(m.note) + k.use + (m.level >= 45 ? "\n" : "") + requirement;
    return item;
}

// A row outside the equipment grid, given field by field; stack is set, and durability stays 0.
Item Plain(std::uint32_t id, const char* name, std::uint32_t type, std::uint32_t level, std::uint32_t price,
           std::uint32_t stack, float weight, float dropRate, const char* icon, const char* description)
{
    Item item;
    item.id = id;
    item.name = name;
    item.type = type;
    item.level = level;
    item.price = price;
    item.stack = stack;
    item.weight = weight;
    item.dropRate = dropRate;
    item.icon = icon;
    item.description = description;
    return item;
}

// The same rows in both versions except that 3.2 raises the torch's stack from 20 to 50 and iron
// ore's price from 6 to 8. 3.2 also appends three rows, and 3.1 appends two rows with empty names.
std::vector<Item> Supplies(Version version)
{
    const bool v32 = version == Version::V32;
    std::vector<Item> items = {
        Plain(21001, u8"小型生命药水", kConsumable, 1, 10, 99, 0.2f, 0.3f, "itm_potion_hp_s", u8"恢复100点生命值。"),
        Plain(21002, u8"生命药水", kConsumable, 15, 45, 99, 0.3f, 0.15f, "itm_potion_hp_m", u8"恢复400点生命值。"),
        Plain(21003, u8"大型生命药水", kConsumable, 35, 160, 50, 0.4f, 0.05f, "itm_potion_hp_l", u8"恢复1500点生命值。"),
        Plain(21004, u8"法力药水", kConsumable, 10, 40, 99, 0.3f, 0.12f, "itm_potion_mp", u8"恢复200点法力值。"),
        Plain(21005, u8"解毒剂", kConsumable, 5, 25, 50, 0.2f, 0.1f, "itm_antidote", u8"解除中毒状态。"),
        Plain(21006, u8"火把", kConsumable, 1, 3, v32 ? 50 : 20, 0.5f, 0.4f, "itm_torch", u8"照亮洞穴，持续10分钟。"),
        Plain(21007, u8"绳索", kConsumable, 1, 8, 20, 1.0f, 0.2f, "itm_rope", u8"攀爬悬崖时必不可少。"),
        Plain(21008, u8"炸药", kConsumable, 25, 120, 10, 1.5f, 0.03f, "itm_dynamite", u8"炸开坚硬的岩层。\n小心使用！"),
        Plain(21009, "Miner's Lantern", kTool, 12, 60, 1, 1.2f, 0.02f, "itm_lantern", u8"挂在腰间的矿灯，不会被潮水浇灭。"),
        Plain(31001, u8"铁矿石", kMaterial, 1, v32 ? 8 : 6, 999, 2.0f, 0.35f, "itm_ore_iron", u8"常见的矿石，可在熔炉中炼成铁锭。"),
        Plain(31002, u8"铜矿石", kMaterial, 1, 5, 999, 2.0f, 0.4f, "itm_ore_copper", u8"带绿色锈斑的矿石。"),
        Plain(31003, u8"煤炭", kMaterial, 1, 2, 999, 1.0f, 0.5f, "itm_coal", u8"熔炉的燃料。"),
        Plain(31004, u8"石英砂", kMaterial, 3, 4, 999, 1.5f, 0.3f, "itm_quartz_sand", u8"用于烧制玻璃。"),
        Plain(31005, u8"银块", kMaterial, 15, 90, 200, 1.0f, 0.06f, "itm_silver", ""),
        Plain(31006, u8"金块", kMaterial, 25, 300, 200, 1.2f, 0.02f, "itm_gold", ""),
        Plain(31007, u8"紫水晶", kMaterial, 20, 450, 100, 0.1f, 0.01f, "itm_gem_amethyst", u8"在洞穴深处闪着紫光的宝石。"),
        Plain(31008, u8"蓝宝石", kMaterial, 35, 1200, 100, 0.1f, 0.005f, "itm_gem_sapphire", u8"海蓝色的宝石。"),
        Plain(31009, u8"钻石", kMaterial, 50, 4000, 100, 0.1f, 0.001f, "itm_gem_diamond", u8"最坚硬的宝石。"),
        Plain(31010, "Obsidian", kMaterial, 40, 700, 200, 2.5f, 0.008f, "itm_obsidian", u8"火山玻璃，锻造龙骨装备的材料。"),
        Plain(41001, "Tide Compass", kQuest, 20, 0, 1, 0.3f, 0.0f, "itm_quest_compass",
              u8"任务“潮汐的秘密”的奖励。\n指针总是指向最近的退潮洞穴。"),
    };
    // These come after 41001, so a 3.2 table's rows are not in id order.
    if (v32) {
        items.push_back(Plain(21010, u8"潮汐药剂", kConsumable, 30, 220, 20, 0.3f, 0.04f, "itm_potion_tide",
                              u8"十秒内在水下自由呼吸。"));
        items.push_back(Plain(31011, u8"珍珠", kMaterial, 30, 800, 100, 0.1f, 0.01f, "itm_pearl", u8"退潮时在蚌壳中找到。"));
        items.push_back(Plain(31012, u8"海盐", kMaterial, 1, 3, 999, 0.5f, 0.45f, "itm_sea_salt", ""));
    } else {
        // Left over from testing; the catalogue never named them and 3.2 dropped them.
        items.push_back(Plain(99001, "", kConsumable, 1, 0, 1, 0.0f, 0.0f, "itm_test", u8"测试物品，请勿使用"));
        // Their empty names keep them out of the catalogue, so these rows name no message that
        // exists.
        items.push_back(Plain(99002, "", kTool, 99, 1, 1, 0.0f, 0.0f, "itm_test", u8"测试物品，请勿使用"));
    }
    return items;
}

// Equipment first, kind by kind and material by material within a kind, then the supplies. That
// makes 42 + 22 = 64 rows in 3.1, and 43 + 23 = 66 in 3.2, which adds coral only as pickaxe and
// sword and drops the wooden hammer.
std::vector<Item> Items(Version version)
{
    std::vector<Item> items;
    for (std::size_t kind = 0; kind < std::size(kKinds); ++kind) {
        for (std::size_t material = 0; material < std::size(kMaterials); ++material) {
            const bool coral = material == kCoral;
            if (version == Version::V31 && coral)
                continue;
            if (coral && kind != kPickaxe && kind != kSword)
                continue;
            if (version == Version::V32 && kind == kHammer && material == 0)
                continue;  // 3.2 dropped the wooden hammer
            items.push_back(Equipment(kind, material, version));
        }
    }
    // The temporary vector lives through the loop, so its rows can be moved out.
    for (Item& item : Supplies(version))
        items.push_back(std::move(item));
    return items;
}

// Declares the columns, then writes each row's fields in that same order; code 1 takes Text, 2 and
// 3 U32, 4 and 5 Real. Durability is added to both the columns and the rows only in 3.2, so the
// two stay aligned.
TableBytes ItemTable(const std::vector<Item>& items, Version version)
{
    const bool v32 = version == Version::V32;
    TableBytes table = v32 ? TableBytes::Fixed() : TableBytes::Compact();
    table.Column("_NameID", 2).Column("ItemType", 2).Column("Level", 2).Column("Price", 3).Column("StackMax", 2);
    table.Column("Weight", 4).Column("DropRate", 5);
    if (v32)
        table.Column("Durability", 3);
    table.Column("IconCode", 1).Column("Desc", 1);
    for (const Item& item : items) {
        table.Row(item.id).U32(kItemNameBase + item.id).U32(item.type).U32(item.level).U32(item.price).U32(item.stack);
        table.Real(item.weight).Real(item.dropRate);
        if (v32)
            table.U32(item.durability);
        table.Text(item.icon).Text(item.description);
    }
    return table;
}

// One row of the skills table; its fields follow SkillTable's columns.
struct Skill {
    std::uint32_t id;
    const char* name;  // empty: the catalogue lacks the row's _NameID
    const char* school;
    std::uint32_t level;
    std::uint32_t manaCost;
    float cooldown;
    float range;
    std::uint32_t damage;
    const char* icon;
    const char* description;
};

// Ids grouped by school in hundreds; 1999's empty name gives it no catalogue message.
const Skill kSkills[] = {
    {1001, u8"火球术", u8"火焰", 1, 10, 1.5f, 20, 35, "skl_fireball", u8"向目标投掷一枚火球，造成火焰伤害。"},
    {1002, u8"火焰护盾", u8"火焰", 12, 35, 30, 0, 0, "skl_fire_shield", u8"吸收下一次受到的火焰伤害。"},
    {1003, u8"烈焰风暴", u8"火焰", 24, 60, 12, 25, 180, "skl_firestorm", u8"在目标区域召唤烈焰，灼烧区域内的敌人5秒。"},
    {1004, u8"陨石术", u8"火焰", 50, 150, 60, 35, 900, "skl_meteor", u8"召唤陨石坠落。\n施法时间3秒，可被打断。"},
    {1101, u8"冰箭", u8"冰霜", 1, 8, 1.2f, 22, 28, "skl_ice_arrow", u8"射出一支冰箭，使目标减速30%。"},
    {1102, u8"寒冰护甲", u8"冰霜", 10, 30, 60, 0, 0, "skl_ice_armour", u8"护甲值提高20%，攻击者有10%的几率被冰冻。"},
    {1103, u8"冰冻新星", u8"冰霜", 18, 45, 15, 8, 90, "skl_frost_nova", u8"冰冻周围8米内的所有敌人，持续3秒。"},
    {1104, u8"暴风雪", u8"冰霜", 40, 120, 45, 30, 600, "skl_blizzard", u8"召唤暴风雪，持续8秒。\n区域内的敌人每秒受到冰霜伤害并减速。"},
    {1201, u8"闪电链", u8"雷电", 14, 40, 6, 25, 120, "skl_chain_lightning", u8"闪电在最多5个敌人之间跳跃。"},
    {1202, u8"雷霆一击", u8"雷电", 28, 70, 20, 5, 260, "skl_thunder_strike", u8"以雷霆之力重击地面，击晕周围敌人2秒。"},
    {1203, u8"静电场", u8"雷电", 35, 90, 25, 12, 200, "skl_static_field", u8"在脚下生成静电场，进入的敌人受到持续伤害。"},
    {1301, u8"落石", u8"大地", 6, 20, 5, 18, 60, "skl_rockfall", u8"从高处引落岩石砸向目标。"},
    {1302, u8"岩石皮肤", u8"大地", 16, 40, 40, 0, 0, "skl_stone_skin", u8"受到的物理伤害降低25%，持续20秒。"},
    {1303, u8"地震", u8"大地", 45, 140, 50, 20, 700, "skl_earthquake", u8"震动大地，区域内的敌人被击倒。\n对建筑造成双倍伤害。"},
    {1401, u8"潮汐之力", u8"潮汐", 20, 50, 18, 15, 150, "skl_tidal_force", u8"召唤潮水冲击前方的敌人并将其击退。"},
    {1402, u8"水之屏障", u8"潮汐", 22, 55, 35, 0, 0, "skl_water_barrier", u8"以水幕护身，免疫火焰伤害4秒。"},
    {1403, u8"漩涡", u8"潮汐", 38, 100, 30, 20, 420, "skl_whirlpool", u8"在目标处制造漩涡，将敌人拉向中心。"},
    {1501, u8"冲锋", u8"通用", 4, 0, 10, 15, 20, "skl_charge", u8"冲向目标，使其眩晕1秒。"},
    {1502, u8"治疗术", u8"通用", 8, 25, 3, 20, 0, "skl_heal", u8"恢复目标350点生命值。"},
    {1503, "Second Wind", u8"通用", 12, 0, 90, 0, 0, "skl_second_wind", u8"立即恢复30%的生命值。"},
    {1504, u8"旋风斩", u8"通用", 26, 30, 8, 4, 200, "skl_whirlwind", u8"旋转武器攻击周围所有敌人。"},
    {1505, "Quarry Blast", u8"通用", 30, 80, 22, 10, 380, "skl_quarry_blast", u8"矿工的绝技：引爆预先埋好的炸药。"},
    {1999, "", u8"通用", 99, 0, 0, 0, 99999, "skl_debug", u8"调试用技能"},
};

// Only one skills table exists, always in the fixed layout; School is a text column, between
// _NameID and Level.
TableBytes SkillTable()
{
    TableBytes table = TableBytes::Fixed();
    table.Column("_NameID", 2).Column("School", 1).Column("Level", 2).Column("ManaCost", 3);
    table.Column("Cooldown", 4).Column("Range", 5).Column("Damage", 2).Column("IconCode", 1).Column("Desc", 1);
    for (const Skill& skill : kSkills) {
        table.Row(skill.id).U32(kSkillNameBase + skill.id).Text(skill.school).U32(skill.level).U32(skill.manaCost);
        table.Real(skill.cooldown).Real(skill.range).U32(skill.damage).Text(skill.icon).Text(skill.description);
    }
    return table;
}

// Texts of the game's interface that share the catalogue with the row names.
const char* const kInterfaceTexts[] = {
    u8"确定", u8"取消", u8"背包", u8"装备", u8"技能", u8"任务", u8"商店", u8"设置", u8"退出游戏",
    u8"金币：%d", u8"等级 < 10 时无法进入采石场深处", u8"采石场 & 潮汐", "Quarrytide", u8"版本 3.2",
};

// Every item of either version once, in the order of their ids.
std::vector<Item> AllItems()
{
    // Starts from 3.1 and adds each 3.2 row whose id is new: coral pickaxe, coral sword, 21010,
    // 31011 and 31012, 69 rows in all. Rows present in both keep their 3.1 fields, which the
    // catalogue only reads for the name.
    std::vector<Item> all = Items(Version::V31);
    for (Item& item : Items(Version::V32)) {
        const auto same = [&item](const Item& known) { return known.id == item.id; };
        if (std::none_of(all.begin(), all.end(), same))
            all.push_back(std::move(item));
    }
    // Sorting makes the catalogue list names by ascending id whatever order the versions built
    // them in.
    std::sort(all.begin(), all.end(), [](const Item& a, const Item& b) { return a.id < b.id; });
    return all;
}

// Escapes the three characters that would break element content, byte by byte; "采石场 & 潮汐" becomes
// "采石场 &amp; 潮汐". Bytes of multibyte UTF-8 never equal these ASCII codes, so other text passes
// unchanged.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// One tab-indented message line with its mid in decimal.
std::string Message(std::uint32_t mid, const std::string& text)
{
    return "\t<message mid=\"" + std::to_string(mid) + "\">" + Escaped(text) + "</message>\n";
}

// One catalogue for both versions, as the game ships it: names of items that 3.2 dropped stay.
std::string CatalogueText()
{
    // The declaration names utf-8, which the u8 literals already are.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<messages>\n";
    // The 14 interface texts take mids 100001 to 100014 in their order.
    std::uint32_t mid = 100001;
    for (const char* text : kInterfaceTexts)
        xml += Message(mid++, text);
    for (const Item& item : AllItems()) {
        // Empty names are skipped, so those rows find no message.
        if (!item.name.empty())
            xml += Message(kItemNameBase + item.id, item.name);
    }
    for (const Skill& skill : kSkills) {
        // The name is a C string, so empty means its first byte is the terminator.
        if (*skill.name != '\0')
            xml += Message(kSkillNameBase + skill.id, skill.name);
    }
    return xml + "</messages>\n";
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The file is closed by fclose when it goes out of scope, on every return.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Success needs every byte written and a successful flush.
    return written && std::fflush(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Exit code 2 is for a wrong argument count; 1 is for a file that cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: qrb-make-samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Built before the list so its bytes can be copied into the last entry.
    const std::string catalogue = CatalogueText();
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> files = {
        {"items-3.1.ext", ItemTable(Items(Version::V31), Version::V31).Bytes()},
        {"items-3.2.qrb", ItemTable(Items(Version::V32), Version::V32).Bytes()},
        {"skills.qrb", SkillTable().Bytes()},
        {"uistring.xml", std::vector<unsigned char>(catalogue.begin(), catalogue.end())},
    };
    // Writes in the listed order and stops at the first failure; files already written stay.
    for (const auto& [name, bytes] : files) {
        const std::string path = folder + "/" + name;
        if (!WriteFile(path, bytes)) {
            std::fprintf(stderr, "qrb-make-samples: cannot write %s\n", path.c_str());
            return 1;
        }
        // Each path is printed only after its file was written.
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
