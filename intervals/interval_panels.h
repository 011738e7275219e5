// The eight interval panels and the named classes of their sub-units. Every class of a kind has
// the same content; only the panel number (caption, position, picture resources) differs.
//
// The main window creates a panel with its window control as the parent, e.g.
//   make<TClassChildGroupBox_25EA100>(net(), &window())
// and builds it once its own level is linked.
#pragma once

#include "intervals/interval_panel.h"

namespace tc {

// clang-format off

// Sub-unit classes, one row per panel.
// panel 1
class TClassMultiElement_25EA260 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
// Panel 1's on-time unit, second in the row. It has no code of its own: the inherited constructor
// takes the network and the base fixes the connection counts. With hours 6 and minutes 30 it holds
// 6 * 60 + 30 = 390 minutes.
class TClassMultiElement_25EAAA0 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
// Holds its text between runs, so a reader gets the last encoded pulse and not what is being
// typed. Before the first run there is no text, and a reader must accept an empty value.
class TClassMultiElement_25EAC00 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
// Works on the two minute counts, not on the hexadecimal texts, so the time units must have run
// before it decides. It signals mode 0 before the mode that applies, so whoever keeps the index
// must let the later signal replace the earlier one.
class TClassMultiElement_25EAF70 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
// The off-time unit has the same base as the on-time unit, and only its fifth place in the row
// gives it its role. The base class checks in makeUnitsOf accept the two swapped, so keep the
// order by hand.
class TClassMultiElement_25EB180 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
// Passes a pulse of 255 on and answers 256 with 255, the largest number that the two digits of the
// pulse text can hold.
class TClassMultiElement_25EB390 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
// Gives opposite states for the two groups: an unticked box sends 1 for the off-time entries and 0
// for the pulse entry, a ticked box the reverse. One of the two groups is therefore enabled at a
// time.
class TClassMultiElement_25EB4F0 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 2
class TClassMultiElement_25EB860 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
// A separate type from panel 1's on-time unit, not an alias of it. Behaviour for all panels
// belongs in the shared base's build(); a body added here would change panel 2 alone.
class TClassMultiElement_25EC150 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_25EC2B0 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
class TClassMultiElement_25EC620 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
class TClassMultiElement_25EC830 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_25ECA40 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_25ECBA0 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 3
class TClassMultiElement_25ECF10 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
class TClassMultiElement_25ED800 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
// The numbers in the names jump in the middle of this row, so tell a class's panel from the row it
// stands in, not from its name.
class TClassMultiElement_3FAE800 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
class TClassMultiElement_3FAEB70 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
class TClassMultiElement_3FAED80 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3FAEF90 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_3FAF0F0 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 4
class TClassMultiElement_3FAF460 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
class TClassMultiElement_3FAFD50 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3FAFEB0 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
// A ticked box with pulse length 0 gets mode 0 and nothing after it, whatever the two times are.
class TClassMultiElement_3FB0220 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
class TClassMultiElement_3FB0430 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3FB0640 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_3FB07A0 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 5
class TClassMultiElement_3FB0B10 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
class TClassMultiElement_3FB1400 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3FB1560 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
class TClassMultiElement_3FB18D0 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
class TClassMultiElement_3FB1AE0 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3FB1CF0 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_3FB1E50 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 6
class TClassMultiElement_3FB21C0 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
class TClassMultiElement_3FB2AB0 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
// Another jump inside a row: from here on the numbers are lower than those of panels 4 and 5, so
// sorting the classes by name would mix the panels.
class TClassMultiElement_3EDE1A0 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
class TClassMultiElement_3EDE510 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
class TClassMultiElement_3EDE720 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3EDE930 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_3EDEA90 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 7
class TClassMultiElement_3EDEE00 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
class TClassMultiElement_3EDF6F0 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3EDF850 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
class TClassMultiElement_3EDFBC0 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
class TClassMultiElement_3EDFDD0 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3EDFFE0 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_3EE0140 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };
// panel 8
class TClassMultiElement_3EE0820 final : public PictureSelector  { public: using PictureSelector::PictureSelector; };
class TClassMultiElement_3EE1110 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3EE1270 final : public PulseTextUnit    { public: using PulseTextUnit::PulseTextUnit; };
class TClassMultiElement_3EE15E0 final : public ModeDecisionUnit { public: using ModeDecisionUnit::ModeDecisionUnit; };
// Keeps its own minute count and text, apart from the on-time unit's, so both times can be read
// together when the mode is decided.
class TClassMultiElement_3EE17F0 final : public TimeOfDayUnit    { public: using TimeOfDayUnit::TimeOfDayUnit; };
class TClassMultiElement_3EE1A00 final : public PulseLimitUnit   { public: using PulseLimitUnit::PulseLimitUnit; };
class TClassMultiElement_3EE1B60 final : public EnableUnit       { public: using EnableUnit::EnableUnit; };

// The panels, n = 1 to 8, each with its row of sub-unit classes in creation order: picture
// selector, on-time unit, pulse text unit, mode decision unit, off-time unit, pulse limit unit,
// enable unit.
class TClassChildGroupBox_25EA100 final : public IntervalPanelOf<1,
    TClassMultiElement_25EA260, TClassMultiElement_25EAAA0, TClassMultiElement_25EAC00, TClassMultiElement_25EAF70,
    TClassMultiElement_25EB180, TClassMultiElement_25EB390, TClassMultiElement_25EB4F0> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// The number 2 reaches the base constructor as n and sets what differs from panel 1: the caption's
// number, the picture resources and the frame's left edge at 10 + 120 * 1 = 130.
class TClassChildGroupBox_25EB7B0 final : public IntervalPanelOf<2,
    TClassMultiElement_25EB860, TClassMultiElement_25EC150, TClassMultiElement_25EC2B0, TClassMultiElement_25EC620,
    TClassMultiElement_25EC830, TClassMultiElement_25ECA40, TClassMultiElement_25ECBA0> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// The inherited constructor takes the network and the parent control. It cannot create the
// sub-units, because makeUnits is pure virtual in IntervalPanel and a call from that constructor
// would not reach this class; their pointers stay null until makeUnits runs later.
class TClassChildGroupBox_25ECE60 final : public IntervalPanelOf<3,
    TClassMultiElement_25ECF10, TClassMultiElement_25ED800, TClassMultiElement_3FAE800, TClassMultiElement_3FAEB70,
    TClassMultiElement_3FAED80, TClassMultiElement_3FAEF90, TClassMultiElement_3FAF0F0> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// The arguments are also the order in which makeUnitsOf creates the units. A unit of the wrong
// kind in a place, such as the pulse limit where the decision belongs, fails its static_assert.
class TClassChildGroupBox_3FAF3B0 final : public IntervalPanelOf<4,
    TClassMultiElement_3FAF460, TClassMultiElement_3FAFD50, TClassMultiElement_3FAFEB0, TClassMultiElement_3FB0220,
    TClassMultiElement_3FB0430, TClassMultiElement_3FB0640, TClassMultiElement_3FB07A0> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// The frame starts at 10 + 120 * 4 = 490. Nothing compares the number with those of the other
// panels: a second panel with 5 would compile and lie on top of this one with the same caption.
class TClassChildGroupBox_3FB0A60 final : public IntervalPanelOf<5,
    TClassMultiElement_3FB0B10, TClassMultiElement_3FB1400, TClassMultiElement_3FB1560, TClassMultiElement_3FB18D0,
    TClassMultiElement_3FB1AE0, TClassMultiElement_3FB1CF0, TClassMultiElement_3FB1E50> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// Both groups of names belong to panel 6; take the arguments from its row above in the order
// written there.
class TClassChildGroupBox_3FB2110 final : public IntervalPanelOf<6,
    TClassMultiElement_3FB21C0, TClassMultiElement_3FB2AB0, TClassMultiElement_3EDE1A0, TClassMultiElement_3EDE510,
    TClassMultiElement_3EDE720, TClassMultiElement_3EDE930, TClassMultiElement_3EDEA90> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// The compiler checks the kind of each argument but not its panel: a class from another row would
// be accepted here, and two panels would then share a class.
class TClassChildGroupBox_3EDED50 final : public IntervalPanelOf<7,
    TClassMultiElement_3EDEE00, TClassMultiElement_3EDF6F0, TClassMultiElement_3EDF850, TClassMultiElement_3EDFBC0,
    TClassMultiElement_3EDFDD0, TClassMultiElement_3EDFFE0, TClassMultiElement_3EE0140> {
 public: using IntervalPanelOf::IntervalPanelOf; };
// The last number the range check allows; its frame starts at 10 + 120 * 7 = 850. A ninth panel
// needs kPanels raised first, and its own row of sub-unit classes.
class TClassChildGroupBox_3EE0770 final : public IntervalPanelOf<8,
    TClassMultiElement_3EE0820, TClassMultiElement_3EE1110, TClassMultiElement_3EE1270, TClassMultiElement_3EE15E0,
    TClassMultiElement_3EE17F0, TClassMultiElement_3EE1A00, TClassMultiElement_3EE1B60> {
 public: using IntervalPanelOf::IntervalPanelOf; };

// clang-format on

}  // namespace tc
