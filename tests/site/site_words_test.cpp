// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The words the receptor table and its conclusion are written in, from the site's facts.
#include <gtest/gtest.h>

#include "report/terms.h"
#include "site/site_plan.h"
#include "tests/site/site_fixtures.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace hpd {
namespace {

using test::Point;
using test::Rectangle;
using test::Sources;

TEST(SiteWords, the_sixteen_points_and_the_three_answers)
{
    const char* const points[] = {"北",   "北东北", "东北", "东东北", "东",   "东东南",
                                  "东南", "南东南", "南",   "南西南", "西南", "西西南",
                                  "西",   "西西北", "西北", "北西北"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(BearingText(i), QString::fromUtf8(points[i]));
    EXPECT_EQ(InsideText(Inside::Yes), QStringLiteral("是"));
    EXPECT_EQ(InsideText(Inside::No), QStringLiteral("否"));
    EXPECT_EQ(InsideText(Inside::Unknown), QStringLiteral("未能判定"));
    EXPECT_EQ(InsideKey(Inside::Unknown), QStringLiteral("unknown"));
}

// 甲 [0, 100]² with 100 m, 乙 [1000, 1100] × [0, 100] with the distance given.
struct Plant {
    Site site;
    ProjectResult result;
    SitePlan plan;
};

Plant MakePlant(std::vector<Receptor> receptors, std::optional<double> second)
{
    Plant p;
    p.site.footprints = {{QStringLiteral("甲"), Rectangle(0, 0, 100, 100)},
                         {QStringLiteral("乙"), Rectangle(1000, 0, 100, 100)}};
    p.site.receptors = std::move(receptors);
    p.result = Sources({{"甲", 100.0}, {"乙", second}});
    p.plan = ComputeSitePlan(p.site, p.result);
    return p;
}

TEST(SiteWords, the_conclusion_says_what_the_receptor_table_shows)
{
    // Nothing inside, every source with a zone.
    const Plant clear = MakePlant({Point("张庄", 50, 600)}, 100.0);
    EXPECT_EQ(SiteConclusion(clear.site, clear.plan, clear.result),
              QStringLiteral("卫生防护距离范围内无居民区、学校、医院等环境敏感目标。"));
    EXPECT_EQ(ReceptorNote(clear.plan.receptors[0], clear.plan, clear.result), QString());

    // A school 80 m east of 甲: named with its unit, its distance and 甲's.
    const Plant inside = MakePlant({Point("张庄", 50, 600), Point("一中", 180, 50, "学校")}, 100.0);
    EXPECT_EQ(SiteConclusion(inside.site, inside.plan, inside.result),
              QStringLiteral("卫生防护距离范围内有环境敏感目标：一中（学校，距甲 80.0 m，"
                             "卫生防护距离 100 m）。"));

    // 乙 without a distance: the far receptor cannot be judged, and the note says why.
    const Plant unknown =
        MakePlant({Point("张庄", 50, 600), Point("一中", 180, 50, "学校")}, std::nullopt);
    EXPECT_EQ(ReceptorNote(unknown.plan.receptors[0], unknown.plan, unknown.result),
              QStringLiteral("不在已有的卫生防护距离内，但乙没有卫生防护距离，未能判定"));
    EXPECT_EQ(SiteConclusion(unknown.site, unknown.plan, unknown.result),
              QStringLiteral("卫生防护距离范围内有环境敏感目标：一中（学校，距甲 80.0 m，"
                             "卫生防护距离 100 m）。其余环境敏感目标是否位于卫生防护距离内"
                             "未能判定：乙没有卫生防护距离。"));
}

TEST(SiteWords, a_typed_area_off_the_footprint_gets_a_note)
{
    SourceResult source;
    source.name = QStringLiteral("车间");
    source.footprintArea = 1200.0;
    source.footprintAreaDiffers = true;
    const ProjectResult result;
    const auto gas = [](std::size_t) { return QString(); };
    const QStringList notes = SourceNotes(source, source.name, true, result, gas);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("1200.0 m² 相差超过 1%")));
    EXPECT_TRUE(ShortSourceNotes(source, true, result, gas).contains(QStringLiteral("轮廓面积")));
}

} // namespace
} // namespace hpd
