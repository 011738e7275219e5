/*
 * Checks how linked elements behave together: the order of firing, what a data input reads, how
 * sub-schemas map their points, when elements are freed and which wiring errors stop the program.
 * Probe writes both the values that reach it and its own end into the fixture's log, so one list
 * shows the order of events. Elements are created, linked and, for sub-schemas, built before
 * makeLive(), since a later link ends the program.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "elements/kinds.h"

namespace tc {
namespace {

// Records what reaches it, in order, into a shared log.
class Probe : public Element {
 public:
  // The log is held by reference and written even by the destructor, so it must outlive the probe.
  Probe(Network& net, std::vector<std::string>& log, std::string name)
      : Element(net), log_(log), name_(std::move(name)) {
    addInput([this](TData& v) { log_.push_back(name_ + ":" + v.toStr()); });
  }
  ~Probe() override { log_.push_back("~" + name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
};

struct NetworkTest : ::testing::Test {
  Network net{Platform{}};
  std::vector<std::string> log;
};

// Firing goes depth first: out(0) of outer runs inner, and with it a and b, before out(1) reaches
// c. Breadth first would log c before a and b.
TEST_F(NetworkTest, HubRunsEachOutputsWholeChainBeforeTheNext) {
  THIHub outer(net, 1, 2);
  THIHub inner(net, 1, 2);
  Probe a(net, log, "a"), b(net, log, "b"), c(net, log, "c");
  link(outer.out(0), inner.in(0));
  link(inner.out(0), a.in(0));
  link(inner.out(1), b.in(0));
  link(outer.out(1), c.in(0));
  net.makeLive();
  outer.in(0).run("x");
  EXPECT_EQ(log, (std::vector<std::string>{"a:x", "b:x", "c:x"}));
  log.clear();
}

TEST_F(NetworkTest, InertNetworkFiresAndReadsNothing) {
  THIHub hub(net, 1, 1);
  Probe p(net, log, "p");
  THIMemory cell(net, "kept");
  THIDoData emit(net, "default");
  link(hub.out(0), p.in(0));
  link(emit.din(0), cell.dout(0));
  hub.in(0).run("x");
  EXPECT_TRUE(log.empty());
  // Before going live even a linked data input reads as empty. Afterwards raw() gives the source's
  // value, "kept", and not the emitter's own "default".
  EXPECT_TRUE(emit.din(0).raw().empty());
  net.makeLive();
  hub.in(0).run("y");
  EXPECT_EQ(log, std::vector<std::string>{"p:y"});
  EXPECT_EQ(emit.din(0).raw(), TData("kept"));
  log.clear();
}

TEST_F(NetworkTest, OutputHoldsOneLink) {
  THIHub hub(net, 1, 1);
  Probe p(net, log, "p"), q(net, log, "q");
  link(hub.out(0), p.in(0));
  EXPECT_THROW(link(hub.out(0), q.in(0)), std::logic_error);
  log.clear();
}

TEST_F(NetworkTest, UnlinkedDataInputFallsBack) {
  THIMemory empty(net);
  THIMemory full(net, "source");
  THIStrCat unlinked(net), linked(net);
  link(linked.din(0), full.dout(0));
  link(linked.din(1), empty.dout(0));
  net.makeLive();

  // Unlinked: own setting when set, else the arriving value (then used up), else the empty default.
  TData arriving("arr");
  EXPECT_EQ(unlinked.din(0).read(arriving, "own"), TData("own"));
  EXPECT_EQ(arriving, TData("arr"));
  // An integer setting of 0 counts as not set here, so the arriving value is taken and leaves
  // arriving empty for the next read.
  EXPECT_EQ(unlinked.din(0).read(arriving, int32_t(0)), TData("arr"));
  EXPECT_TRUE(arriving.empty());
  EXPECT_EQ(unlinked.din(0).read(arriving, ""), TData(""));

  // Linked: the source's value; a source without one gives the setting, never the arriving value.
  arriving = "arr";
  EXPECT_EQ(linked.din(0).read(arriving, "own"), TData("source"));
  EXPECT_EQ(linked.din(1).read(arriving, "own"), TData("own"));
  EXPECT_EQ(linked.din(1).read(arriving), TData());
  EXPECT_EQ(arriving, TData("arr"));
}

TEST_F(NetworkTest, JoinerTakesTheArrivingValueOnceForItsUnlinkedTexts) {
  // Both texts are unlinked with empty settings. The first takes "v" and uses it up, so the second
  // finds nothing to take.
  THIStrCat join(net);
  Probe p(net, log, "p");
  link(join.out(0), p.in(0));
  net.makeLive();
  join.in(0).run("v");
  EXPECT_EQ(log, std::vector<std::string>{"p:v"});  // "v" + "", not "vv"
  log.clear();
}

// Values travel by reference, so these two cases guard what copies used to: a hub hands every
// output the value as it arrived, even when an earlier output changes the hub's source; a value
// kept downstream stays as it was when its source computes again.
TEST_F(NetworkTest, HubGivesEveryOutputTheValueAsItArrived) {
  for (const auto& [first, second] : {std::pair<TData, TData>{"first", "second"},
                                      std::pair<TData, TData>{int32_t(1), int32_t(2)}}) {
    log.clear();  // of the previous round's probe going
    Network round{Platform{}};
    THIMemory source(round, first);
    THIDoData read(round), overwrite(round, second);
    THIHub hub(round, 1, 2);
    Probe p(round, log, "p");
    link(read.din(0), source.dout(0));
    link(read.out(0), hub.in(0));
    link(hub.out(0), overwrite.in(0));
    link(overwrite.out(0), source.in(0));
    link(hub.out(1), p.in(0));
    round.makeLive();
    // Traced for the text round: read fires "first", out(0) makes overwrite store "second" in
    // source, then out(1) must still hand "first" to p. The integer round checks the same for a
    // value that is not text.
    read.in(0).run();
    EXPECT_EQ(log, std::vector<std::string>{"p:" + first.toStr()});
    EXPECT_EQ(source.value(), second);
  }
  log.clear();
}

TEST_F(NetworkTest, KeptValueStaysWhenItsSourceComputesAgain) {
  THIMemory text(net, "a"), gate(net, int32_t(1));
  THIStrCat join(net, "", "b");
  // Works as a gate: the joined text reaches kept only while gate holds 1. With gate at 0, join
  // can compute "xb" without storing it, so a kept value that merely referred to join's text would
  // change from "ab" and be noticed.
  THICompare pass(net, THICompare::Op::Equal, int32_t(1));
  THIMemory kept(net);
  link(join.din(0), text.dout(0));
  link(join.out(0), pass.in(0));
  link(pass.din(0), gate.dout(0));
  link(pass.out(0), kept.in(0));
  net.makeLive();
  join.in(0).run();
  EXPECT_EQ(kept.value(), TData("ab"));
  gate.in(0).run(int32_t(0));
  text.in(0).run("x");
  join.in(0).run();
  EXPECT_EQ(join.dout(0).get(), TData("xb"));
  EXPECT_EQ(kept.value(), TData("ab"));
  gate.in(0).run(int32_t(1));
  join.in(0).run();
  EXPECT_EQ(kept.value(), TData("xb"));
}

// Sub-schema with one point of each sort. Outside they are in, out, din and dout; inside, build()
// reaches the same points as entry, exit, param and result. It appends "!" to what din(0) reads.
// The inner probe is linked to nothing and just records when it is freed.
class Pair : public TClassMultiBase {
 public:
  Pair(Network& net, std::vector<std::string>& log) : TClassMultiBase(net, 1, 1, 1, 1), log_(log) {}
  void build() override {
    auto& join = make<THIStrCat>(net(), "", "!");
    make<Probe>(net(), log_, "inner");
    link(entry(0), join.in(0));
    link(join.din(0), param(0));
    link(join.out(0), exit(0));
    link(result(0), join.dout(0));
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(NetworkTest, SubSchemaMapsItsPointsAndFreesInnerElementsInReverse) {
  {
    THIMemory source(net, "in");
    Pair pair(net, log);
    Probe after(net, log, "after");
    link(pair.din(0), source.dout(0));
    link(pair.out(0), after.in(0));
    pair.build();
    net.makeLive();
    pair.in(0).run();
    EXPECT_EQ(log, std::vector<std::string>{"after:in!"});
    EXPECT_EQ(pair.dout(0).get(), TData("in!"));
    log.clear();
  }
  // "after" goes first (declared last), then the pair's inner probe.
  EXPECT_EQ(log, (std::vector<std::string>{"~after", "~inner"}));
}

class Owner : public TClassMultiBase {
 public:
  Owner(Network& net, std::vector<std::string>& log)
      : TClassMultiBase(net, 0, 0, 0, 0), log_(log) {}
  void build() override {
    for (const char* n : {"first", "second", "third"}) make<Probe>(net(), log_, n);
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(NetworkTest, ElementsAreFreedInReverseOrderOfCreation) {
  {
    Owner owner(net, log);
    owner.build();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"~third", "~second", "~first"}));
}

TEST_F(NetworkTest, StartupHandlersRunOnceInOrder) {
  net.onStartup([&] { log.push_back("one"); });
  net.onStartup([&] { log.push_back("two"); });
  net.makeLive();
  net.runStartup();
  // A second call finds the handlers already run and adds nothing to the log.
  net.runStartup();
  EXPECT_EQ(log, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(net.startupDone());
}

// Wiring errors end the program with a message that names where they are.
using NetworkDeathTest = NetworkTest;

// EXPECT_DEATH runs its statement in a child process, so the network here survives the first
// failure and serves for the second. The .* allows for a namespace before Probe.
TEST_F(NetworkDeathTest, LinkOnALiveNetworkNamesBothPoints) {
  THIHub hub(net, 1, 1);
  Probe p(net, log, "p");
  THIMemory cell(net);
  THIDoData emit(net);
  net.makeLive();
  EXPECT_DEATH(link(hub.out(0), p.in(0)),
               "wiring error: output 0 of THIHub linked to input 0 of .*Probe on a live network");
  EXPECT_DEATH(link(emit.din(0), cell.dout(0)),
               "wiring error: data input 0 of THIDoData linked to "
               "data output 0 of THIMemory on a live network");
  log.clear();
}

// A schema that leads its input straight to its output.
class Through : public TClassMultiBase {
 public:
  explicit Through(Network& net) : TClassMultiBase(net, 1, 1, 0, 0) {}
  void build() override { link(entry(0), exit(0)); }
};

TEST_F(NetworkDeathTest, LoopsStopAtTheDepthLimitNamingTheElement) {
  THIHub hub(net, 1, 1);
  // The hub fires into itself, and the cable below reads itself, so each call would nest without
  // end if the depth limit did not stop it.
  link(hub.out(0), hub.in(0));
  THIDataCable cable(net, 1);
  link(cable.din(0), cable.dout(0));
  net.makeLive();
  EXPECT_DEATH(hub.in(0).run("x"),
               "fires and reads nest deeper than 4000 at output 0 of THIHub "
               "firing into input 0 of THIHub: a loop in the wiring");
  EXPECT_DEATH(cable.dout(0).get(),
               "nest deeper than 4000 at data input 0 of THIDataCable reading "
               "data output 0 of THIDataCable");

  // A loop of sub-schema boundaries alone has no handler to nest: it is found going live.
  Network other{Platform{}};
  Through through(other);
  through.build();
  link(through.out(0), through.in(0));
  EXPECT_DEATH(other.makeLive(), "output 0 of .*Through leads round in a circle");
}

TEST_F(NetworkDeathTest, TheLimitIsOnLevelsOfNesting) {
  std::vector<std::unique_ptr<THIHub>> chain;
  for (int i = 0; i <= Network::kMaxDepth + 1; ++i)
    chain.push_back(std::make_unique<THIHub>(net, 1, 1));
  Probe end(net, log, "end");
  // Each hub fires the next: the run of hub k nests kMaxDepth + 1 - k levels deep.
  for (size_t k = 0; k + 1 < chain.size(); ++k) link(chain[k]->out(0), chain[k + 1]->in(0));
  link(chain.back()->out(0), end.in(0));
  net.makeLive();
  // The hubs are numbered 0 to 4001. From hub 2 on, each fires once, which makes 4000 firings
  // inside one another, the last into end, and is just allowed. Starting at hub 1 adds one more
  // and passes the limit.
  chain[2]->in(0).run("deep");
  EXPECT_EQ(log, std::vector<std::string>{"end:deep"});
  EXPECT_DEATH(chain[1]->in(0).run("deeper"), "nest deeper than 4000 at output 0 of THIHub");
  log.clear();
}

class Half : public TClassMultiBase {
 public:
  explicit Half(Network& net) : TClassMultiBase(net, 1, 1, 1, 1) {}
  void build() override {
    auto& join = make<THIStrCat>(net());
    link(entry(0), join.in(0));
    link(join.out(0), exit(0));  // and no further: its data points lead nowhere
  }
};

class Outer : public TClassMultiBase {
 public:
  Outer(Network& net, std::vector<std::string>& log)
      : TClassMultiBase(net, 0, 0, 0, 0), log_(log) {}
  void build() override {
    // Made first so that the pair gets number 1 in the message, which counts made elements from 0.
    make<Probe>(net(), log_, "first");
    make<Pair>(net(), log_);  // its build is never called
  }

 private:
  std::vector<std::string>& log_;
};

TEST_F(NetworkDeathTest, SubSchemasLeftUnbuiltAreNamedGoingLive) {
  const std::string none = "sub-schemas not built: ";
  {
    Pair pair(net, log);
    // The death happens in a child process, so net itself is still not live and the later blocks
    // can add elements and links. Leaving the block frees pair, which is then no longer checked.
    EXPECT_DEATH(net.makeLive(),
                 none + ".*Pair \\(in 0, out 0, din 0, dout 0 not linked inside\\)");
  }
  {
    Half half(net);
    half.build();
    // Owner has no points that could be left unlinked, so having made nothing is what marks it as
    // unbuilt. One message names both sub-schemas, in order of creation.
    Owner owner(net, log);
    EXPECT_DEATH(net.makeLive(),
                 none + ".*Half \\(din 0, dout 0 not linked inside\\); .*Owner \\(nothing made\\)");
  }
  {
    Outer outer(net, log);
    outer.build();
    EXPECT_DEATH(net.makeLive(), none + ".*Pair #1 in .*Outer \\(in 0");
  }
  // Built, each of them goes live; one freed unbuilt before that is not asked after.
  Pair pair(net, log);
  pair.build();
  auto spare = std::make_unique<Pair>(net, log);
  Owner owner(net, log);
  owner.build();
  spare.reset();
  net.makeLive();
  EXPECT_TRUE(net.live());
  log.clear();
}

TEST(ManualClockTest, TicksInDueOrderAndHonoursCancel) {
  ManualClock clock;
  std::vector<int> ticks;
  clock.startOneShot(100, [&] { ticks.push_back(1); });
  auto second = clock.startOneShot(50, [&] { ticks.push_back(2); });
  clock.startOneShot(100, [&] { ticks.push_back(3); });
  clock.startOneShot(30, [&] { ticks.push_back(4); });
  // With 2 cancelled, only 4 ticks by 99. At 100 the two equal due times tick in the order they
  // were started, 1 before 3, and the cancelled one is not left pending.
  clock.cancel(second);
  clock.advance(99);
  EXPECT_EQ(ticks, std::vector<int>{4});
  clock.advance(1);
  EXPECT_EQ(ticks, (std::vector<int>{4, 1, 3}));
  EXPECT_EQ(clock.pending(), 0u);
}

}  // namespace
}  // namespace tc
