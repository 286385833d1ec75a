// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The controls of frmToolsDist, one row each, as the window was drawn: the window
// builds itself from this table, takes its tab order from it, and the layout test
// checks the running window against it.

#include <array>
#include <string_view>

namespace hpd {

enum class ControlKind { Frame, Label, TextBox, ReportBox, OptionButton, PushButton };

struct ControlSpec {
    // The object name: the design's name, with "_i" for member i of a control array.
    std::string_view name;
    ControlKind kind;
    // The object name of the container; empty for the window itself.
    std::string_view container;
    // The text shown; empty for an entry box, which starts empty.
    std::string_view text;
    // Place and size within the container, in twips (1/1440 inch).
    int left;
    int top;
    int width;
    int height;
    int tab;
    // For a label: the control on its line, whose top and text baseline it shares.
    std::string_view beside;
};

// Containers come before what they contain; of the two class frames, which lie on top of
// each other, the one shown at start comes last, as the design draws it.
inline constexpr std::array kControls{
    // name, kind, container, text, left, top, width, height, tab, beside
    ControlSpec{"Frame2", ControlKind::Frame, "", "污染源参数", 1440, 60, 4485, 3015, 0, ""},
    ControlSpec{"Label1_0", ControlKind::Label, "Frame2", "无组织排放源面积 [  m^2 ]:", 210, 330,
                2340, 180, 17, "Text1_0"},
    ControlSpec{"Label1_1", ControlKind::Label, "Frame2", "近五年平均风速   [  m/s ]:", 210, 600,
                2340, 180, 16, "Text1_1"},
    ControlSpec{"Label1_2", ControlKind::Label, "Frame2", "环境标准浓度限值 [mg/m^3]:", 210, 870,
                2340, 180, 15, "Text1_2"},
    ControlSpec{"Text1_0", ControlKind::TextBox, "Frame2", "", 2850, 300, 735, 270, 1, ""},
    ControlSpec{"Text1_1", ControlKind::TextBox, "Frame2", "", 2850, 540, 735, 270, 2, ""},
    ControlSpec{"Text1_2", ControlKind::TextBox, "Frame2", "", 2850, 780, 735, 270, 3, ""},
    ControlSpec{"Label1_5", ControlKind::Label, "Frame2", "排放同种有害气体的排气筒:", 210, 1200,
                2250, 180, 18, "Option1_0"},
    ControlSpec{"Option1_0", ControlKind::OptionButton, "Frame2", "有", 2850, 1230, 465, 165, 4,
                ""},
    ControlSpec{"Option1_1", ControlKind::OptionButton, "Frame2", "无", 2850, 1470, 495, 195, 5,
                ""},
    ControlSpec{"Frame3_1", ControlKind::Frame, "Frame2", "无组织排放的有害物容许浓度", 240, 1830,
                3465, 915, 6, ""},
    ControlSpec{"Option3_0", ControlKind::OptionButton, "Frame3_1", "按急性反应指标确定", 690, 270,
                1965, 240, 7, ""},
    ControlSpec{"Option3_1", ControlKind::OptionButton, "Frame3_1", "按慢性反应指标确定", 690, 510,
                1935, 240, 8, ""},
    ControlSpec{"Frame3_0", ControlKind::Frame, "Frame2", "排气筒的污染物排放量", 240, 1830, 3465,
                945, 9, ""},
    ControlSpec{"Option2_0", ControlKind::OptionButton, "Frame3_0", "大于允许的1/3", 660, 270, 1815,
                240, 10, ""},
    ControlSpec{"Option2_1", ControlKind::OptionButton, "Frame3_0", "小于允许的1/3", 660, 540, 1815,
                240, 11, ""},
    ControlSpec{"Frame4", ControlKind::Frame, "", "排放量与防护距离", 1440, 3180, 4485, 2295, 12,
                ""},
    ControlSpec{"Label1_3", ControlKind::Label, "Frame4", "无组织排放量[ kg/hr]", 180, 420, 1800,
                180, 20, ""},
    ControlSpec{"Label1_4", ControlKind::Label, "Frame4", "卫生防护距离[ m ]", 2520, 420, 1530, 180,
                19, ""},
    ControlSpec{"Text4", ControlKind::TextBox, "Frame4", "", 240, 840, 1455, 270, 13, ""},
    ControlSpec{"Command1_0", ControlKind::PushButton, "Frame4", "→", 1740, 780, 795, 195, 21, ""},
    ControlSpec{"Command1_1", ControlKind::PushButton, "Frame4", "←", 1740, 1020, 795, 195, 22, ""},
    ControlSpec{"Text5", ControlKind::TextBox, "Frame4", "", 2580, 840, 1575, 270, 14, ""},
    ControlSpec{"Text2", ControlKind::ReportBox, "Frame4", "Text2", 240, 1200, 3915, 1035, 23, ""},
    ControlSpec{"About", ControlKind::Label, "", "", 960, 5760, 5670, 180, 24, ""},
};

// The window's client area in twips.
inline constexpr int kClientWidth = 7470;
inline constexpr int kClientHeight = 6030;

} // namespace hpd
