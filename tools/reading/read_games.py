#!/usr/bin/env python3
"""Reads the sample chapter as a player would: plays headless games and counts what a reader
meets in them.

Seeds FIRST..FIRST+CAREFUL-1 are played with --answers careful, the next RANDOM seeds with the
random chooser; each game `--to-end --years YEARS --show` in a fresh VARNHOL_HOME, at most
--jobs games at once, under `nice`. The report counts the texts that contradict the game, the
scenes' shares of all scenes shown, the scenes that never fired, the answers a year, the
variables a choice sets that nothing reads (read from the scene sources), the feuds and far
explorations per game and the careful wins.

    tools/reading/read_games.py --play build/default/varnhol-play            # 50 games of 60 years
    tools/reading/read_games.py --play ... --careful 20 --random 0 --years 20 --remarks
    tools/reading/read_games.py --from DIR                                    # read kept games again

--keep DIR keeps each game's output (seed-N.out, seed-N.err) for a second reading.

--remarks has each game compose the council's remarks on every screen before each decision
(`varnhol-play --remarks`) and counts the remark rows of src/chapters/remarks that applied at
least once, by file, with the rows that never did (kept as seed-N.remarks).
"""

import argparse
import collections
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SEASON_OF = {"Sea": "spring", "Fire": "summer", "Earth": "autumn", "Dark": "winter", "Storm": "winter",
             "Sacred": "winter"}


# --- Playing -------------------------------------------------------------------------------------


def play_one(program, seed, careful, years, keep, extra, remarks):
    home = tempfile.mkdtemp(prefix="varnhol-reading-")
    rows = ""
    try:
        cmd = ["nice", "-n", "10", program, "--seed", str(seed), "--to-end", "--years", str(years), "--show"]
        if careful:
            cmd += ["--answers", "careful"]
        if remarks:
            cmd += ["--remarks", os.path.join(home, "remarks.txt")]
        cmd += extra
        env = dict(os.environ, VARNHOL_HOME=home, QT_QPA_PLATFORM="offscreen")
        done = subprocess.run(cmd, env=env, capture_output=True, text=True)
        out, err = done.stdout, done.stderr
        if done.returncode not in (0,):
            err += "\n[exit code %d]\n" % done.returncode
        if remarks and os.path.exists(os.path.join(home, "remarks.txt")):
            with open(os.path.join(home, "remarks.txt")) as f:
                rows = f.read()
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if keep:
        with open(os.path.join(keep, "seed-%d.out" % seed), "w") as f:
            f.write(out)
        with open(os.path.join(keep, "seed-%d.err" % seed), "w") as f:
            f.write(err)
        if remarks:
            with open(os.path.join(keep, "seed-%d.remarks" % seed), "w") as f:
                f.write(rows)
    return seed, careful, out, err, rows


def read_remark_rows(text):
    """The rows a game's --remarks file lists: "File.cpp:line count" a line."""
    held = collections.Counter()
    for line in text.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[1].isdigit():
            held[parts[0]] += int(parts[1])
    return held


# --- Reading one game ----------------------------------------------------------------------------

HEADER = re.compile(r"^--- Year (\d+), (?:(Early|Late) (\w+) Season|Sacred Time) ---$")
SCENE = re.compile(r"^== (\S+)$")
# "The clan at the end: 1032 people: 7 leaders, ...; cattle 93, horses 17, goods 2, food 1; magic 5,
# mood -335" (and the older "...; 93 cattle, 17 horses, 2 goods, 1 food; ..." of earlier builds).
END_STATE = re.compile(r"^The clan at the (start|end): (\d+) (?:people|person)\b.*?; (?:cattle (\d+), horses (\d+), goods (\d+), "
                       r"food (\d+)|(\d+) cattle, (\d+) horses, (\d+) goods, (\d+) food); magic (-?\d+), mood (-?\d+)")
EMISSARY = re.compile(r"^Decision: We sent (.+?) as our emissary to the .*?, with (\d+) goods? and (\d+) cattle")


class Game:
    def __init__(self, seed, careful, out, err):
        self.seed, self.careful, self.err = seed, careful, err
        self.run = []            # (scene, year, season word, turn index, text lines)
        self.answers = 0
        self.answers_by_scene = collections.Counter()
        self.decisions = []      # (year, text)
        self.battles = []        # (turn index, text)
        self.saga = {}           # year -> text
        self.end = None
        self.start_state = self.end_state = None
        self.years = 0
        self.turn_season = []    # turn index -> (year, season word)
        self.emissary_gifts = {}
        self.thanks_after_nothing = 0
        self.summary = []
        self.shown = []          # the scenes run that showed a text
        self.events = []         # ("scene", run record) and ("battle", line), in the order told
        self._read(out)
        if not self.shown:
            self.shown = [r for r in self.run if any(not l.startswith("Test: ") for l in r[4])]

    def _read(self, out):
        lines = out.splitlines()
        year, season, turn = 0, "winter", -1
        current = None
        in_summary = in_saga = False
        saga_year = None
        for line in lines:
            if in_saga:
                m = re.match(r"^Year (\d+): (.*)$", line)
                if m:
                    saga_year = int(m.group(1))
                    self.saga[saga_year] = m.group(2)
                elif saga_year is not None:
                    self.saga[saga_year] += "\n" + line
                continue
            if line.startswith("Chapter ") and ", slot " in line:
                in_summary, current = True, None
            if in_summary:
                self.summary.append(line)
                if line == "Saga:":
                    self.shown = [r for r in self.run if any(not l.startswith("Test: ") for l in r[4])]
                    in_saga = True
                m = END_STATE.match(line)
                if m:
                    held = [int(g) for g in (m.group(3, 4, 5, 6) if m.group(3) is not None else m.group(7, 8, 9, 10))]
                    state = dict(people=int(m.group(2)), cattle=held[0], horses=held[1], goods=held[2], food=held[3],
                                 magic=int(m.group(11)), mood=int(m.group(12)))
                    if m.group(1) == "start":
                        self.start_state = state
                    else:
                        self.end_state = state
                m = re.match(r"^The end: (\w+) in year (\d+)", line)
                if m:
                    self.end = m.group(1)
                m = re.match(r"^Years played: (\d+)", line)
                if m:
                    self.years = int(m.group(1))
                continue
            m = HEADER.match(line)
            if m:
                year = int(m.group(1))
                season = SEASON_OF[m.group(3) or "Sacred"]
                turn += 1
                self.turn_season.append((year, season))
                current = None
                continue
            m = SCENE.match(line)
            if m:
                current = [m.group(1), year, season, turn, []]
                self.run.append(current)
                self.events.append(("scene", current))
                continue
            if line.startswith("Decision: "):
                self.decisions.append((year, line))
                m = EMISSARY.match(line)
                if m:
                    self.emissary_gifts[m.group(1)] = (int(m.group(2)), int(m.group(3)))
                current = None
                continue
            if line.startswith("Battle: "):
                self.battles.append((turn, line))
                self.events.append(("battle", line))
                current = None
                continue
            if line.startswith("> "):
                self.answers += 1
                if current:
                    self.answers_by_scene[current[0]] += 1
                continue
            if current is not None:
                current[4].append(line)
                if current[0] == "mission_Diplomacy" and "thanks for our gifts" in line:
                    leader = line.split(" comes back from ")[0]
                    if self.emissary_gifts.get(leader, (1, 1)) == (0, 0):
                        self.thanks_after_nothing += 1

    def text_of(self, shown):
        return "\n".join(shown[4])

    def scenes_in_turn(self, turn):
        return [s[0] for s in self.shown if s[3] == turn]


# --- The texts that contradict the game ----------------------------------------------------------

FAMINE_SCENES = {"news_Starvation", "news_FoodIsDire"}


def season_checks():
    """(label, scene text pattern, the seasons it may be shown in)."""
    return [
        ("'The ice has gone' outside spring", r"The ice has gone", {"spring"}),
        ("'standing grain' in winter or spring", r"standing grain", {"summer", "autumn"}),
        ("'frostbitten fingers' outside winter", r"frostbitten", {"winter"}),
        ("the feast of the first milk in autumn or winter", r"feast of the first milk", {"spring", "summer"}),
    ]


# The hero's duel (battle_Alone) is fought in place of a round of a battle; the battle's "Battle:"
# line follows it, and then the aftermath the war leader reads out (battle_Results). A duel won
# shakes their line by one step and cannot promise more: the battle may still be lost.
# The battle screen's own pages that the transcript shows: the aftermath after every battle.
BATTLE_SCREEN_SCENES = ("battle_Results",)
DUEL_WON = re.compile(r"their champion fell")
# Words that tell the battle as ours, and words that tell it as theirs.
CLAIMS_VICTORY = re.compile(r"carried the day|won the (?:day|battle|fight)|the (?:day|field|battle) was ours|"
                            r"(?:they|their warriors|their line) (?:fled|broke|ran)\b|routed|victory was ours")
CONCEDES_DEFEAT = re.compile(r"did not carry the day|the (?:day|field|battle) was theirs|they beat us")


def battle_result(line):
    """"won", "lost" or "undecided" from a transcript's "Battle: <who>: <outcome>." line."""
    for word in ("won", "lost", "undecided"):
        if re.search(r": %s\b" % word, line):
            return word
    return "other"


def duels(game):
    """Each duel our hero won in a battle: (year, the duel's text, the battle's result, the text of
    the aftermath read after that battle, or None when none was read)."""
    found = []
    events = game.events
    for i, (kind, record) in enumerate(events):
        if kind != "scene" or record[0] != "battle_Alone" or not DUEL_WON.search(game.text_of(record)):
            continue
        battle = next((j for j in range(i + 1, len(events)) if events[j][0] == "battle"), None)
        if battle is None:
            continue  # the game ended in the battle
        result = battle_result(events[battle][1])
        aftermath = None
        for kind2, record2 in events[battle + 1:]:
            if kind2 == "battle":
                break
            if record2[0] == "battle_Results":
                aftermath = game.text_of(record2)
                break
            if record2[0] == "battle_Alone":
                break
        found.append((record[1], game.text_of(record), result, aftermath))
    return found


# What the victory and defeat texts claim, and what the clan's state at the end must be for it.
END_CLAIMS = [
    ("herds cover the river meadows", lambda s, e: e["cattle"] >= 1000),
    ("graze the river meadows still", lambda s, e: 500 <= e["cattle"] < 1000),
    ("call them friends.", None),  # checked against the feuds of the game below
    ("stores are full", lambda s, e: e["food"] > 0 and e["mood"] >= 0),
    ("clan is glad", lambda s, e: e["mood"] >= 0),
    ("too few of us left", lambda s, e: e["people"] < 400),
]


class Reading:
    def __init__(self):
        self.games = []
        self.contradictions = collections.OrderedDict()
        self.nag = collections.Counter()

    def hit(self, label, game, year, n=1):
        entry = self.contradictions.setdefault(label, [0, set(), None])
        entry[0] += n
        entry[1].add(game.seed)
        if entry[2] is None:
            entry[2] = (game.seed, year)

    def add(self, game):
        self.games.append(game)
        for label in ["came back from the 0", "the myth <number>", "ERROR on stderr", "mood report at a low mood",
                      "thanks after gifts of nothing", "'enough for a feast' in a famine turn",
                      "the victory or defeat text against the clan's state",
                      "a won duel's text claiming a battle then not won",
                      "a won duel, a lost battle, and an aftermath not telling the duel failed",
                      "a won duel, a won battle, and an aftermath telling it lost",
                      "empty-chief news told again within a year", "incomplete-council news told again within a year",
                      "food-is-dire told again within a year", "the saga's year told as 'kept the Sacred Time'",
                      "the saga's year told in the words of an earlier year",
                      "an unfilled placeholder shown"]:
            self.contradictions.setdefault(label, [0, set(), None])
        for label, _, _ in season_checks():
            self.contradictions.setdefault(label, [0, set(), None])

        for shown in game.shown:
            scene, year, season, turn = shown[0], shown[1], shown[2], shown[3]
            text = game.text_of(shown)
            for m in re.finditer(r"from the 0\b", text):
                self.hit("came back from the 0", game, year)
            if re.search(r"<[A-Za-z~.#/]+>", text):
                self.hit("an unfilled placeholder shown", game, year)
            for label, pattern, seasons in season_checks():
                if re.search(pattern, text) and season not in seasons:
                    self.hit(label, game, year)
            if "clan is content" in text and any(s in FAMINE_SCENES for s in game.scenes_in_turn(turn)):
                self.hit("mood report at a low mood", game, year)
            if "enough for a feast" in text and any(s in FAMINE_SCENES for s in game.scenes_in_turn(turn)):
                self.hit("'enough for a feast' in a famine turn", game, year)
        # The hero's duel against the battle that followed it: the duel's own words may not claim
        # a battle that was then lost or left undecided, and the aftermath read after the battle
        # must tell the duel's victory in the battle's outcome: after a lost battle it says the
        # duel did not carry the day (else the player is left with the duel's triumph and a
        # loss that nothing explains), after a won one it does not tell a defeat.
        for year, text, result, aftermath in duels(game):
            if CLAIMS_VICTORY.search(text) and result != "won":
                self.hit("a won duel's text claiming a battle then not won", game, year)
            if result == "lost" and (aftermath is None or not CONCEDES_DEFEAT.search(aftermath)
                                     or CLAIMS_VICTORY.search(CONCEDES_DEFEAT.sub("", aftermath))):
                self.hit("a won duel, a lost battle, and an aftermath not telling the duel failed", game, year)
            if result == "won" and aftermath is not None and CONCEDES_DEFEAT.search(aftermath):
                self.hit("a won duel, a won battle, and an aftermath telling it lost", game, year)
        for year, line in game.decisions:
            if re.search(r"the myth \d*\.", line) or re.search(r"myth \d+\b", line):
                self.hit("the myth <number>", game, year)
            if re.search(r"from the 0\b", line):
                self.hit("came back from the 0", game, year)
        if game.thanks_after_nothing:
            self.hit("thanks after gifts of nothing", game, 0, game.thanks_after_nothing)
        errors = [l for l in game.err.splitlines() if "ERROR" in l or "exit code" in l]
        if errors:
            self.hit("ERROR on stderr", game, 0, len(errors))

        # Nagging: the same complaint in the same words again within a year.
        for scene, label in (("news_NoChief", "empty-chief news told again within a year"),
                             ("news_RingIncomplete", "incomplete-council news told again within a year"),
                             ("news_FoodIsDire", "food-is-dire told again within a year")):
            said = collections.Counter((s[1], game.text_of(s)) for s in game.shown if s[0] == scene)
            for (year, _), n in sorted(said.items()):
                if n > 1:
                    self.hit(label, game, year, n - 1)
        self.nag["news_NoChief"] += sum(1 for s in game.shown if s[0] == "news_NoChief")
        self.nag["news_FoodIsDire"] += sum(1 for s in game.shown if s[0] == "news_FoodIsDire")

        # The saga: a year's tale is its last paragraph less what the engine adds to every year.
        told = set()
        for year, text in sorted(game.saga.items()):
            if year == 0:
                continue
            if "The clan kept the Sacred Time, and the elders sang the deeds of the year." in text:
                self.hit("the saga's year told as 'kept the Sacred Time'", game, year)
            sentences = [t for t in re.split(r"(?<=\.) +|\n+", text) if t.strip()]
            tale = tuple(sentences[1:]) if len(sentences) > 1 else tuple(sentences)
            if tale in told:
                self.hit("the saga's year told in the words of an earlier year", game, year)
            told.add(tale)

        final = [s for s in game.shown if s[0] in ("scene_Victory", "scene_341ItsOver") or s[0].startswith("scene_Victory")
                 or s[0].startswith("scene_Defeat") or s[0].startswith("scene_Lost")]
        if final and game.start_state and game.end_state:
            text = game.text_of(final[-1])
            for claim, holds in END_CLAIMS:
                if claim not in text:
                    continue
                ok = holds(game.start_state, game.end_state) if holds else not any(
                    s[0] == "news_FeudStarted" for s in game.shown) or "Few clans" in text
                if not ok:
                    self.hit("the victory or defeat text against the clan's state", game, game.years)


# --- The scene sources ---------------------------------------------------------------------------


def remark_rows(root):
    """Every row of the remarks tables: "File.cpp:line" of each call of say( in src/chapters/remarks,
    in file order."""
    rows = []
    folder = os.path.join(root, "src", "chapters", "remarks")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(folder, name)) as f:
            for number, line in enumerate(f, 1):
                code = line.split("//")[0]
                if re.search(r"(?<![\w:])say\(", code):
                    rows.append("%s:%d" % (name, number))
    return rows


def report_remarks(held, games, root, out):
    rows = remark_rows(root)
    known = set(rows)
    fired = {r for r in held if r in known}
    strays = sorted(r for r in held if r not in known)
    w = out.write
    w("\n## Council remark rows that applied: %d of %d, over %d games\n" % (len(fired), len(rows), games))
    by_file = collections.OrderedDict()
    for r in rows:
        by_file.setdefault(r.split(":")[0], []).append(r)
    for name, file_rows in by_file.items():
        n = sum(1 for r in file_rows if r in fired)
        w("  %-24s %4d of %4d\n" % (name, n, len(file_rows)))
    if strays:
        w("  rows counted that the sources do not hold (a build of other sources?): %s\n" % " ".join(strays))
    w("  never applied: %s\n" % " ".join(r for r in rows if r not in fired))


def read_sources(root):
    """Every scene of content/scenes: name -> (file, header lines, body lines)."""
    scenes = collections.OrderedDict()
    folder = os.path.join(root, "content", "scenes")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".scene"):
            continue
        current = None
        with open(os.path.join(folder, name)) as f:
            joined = f.read().replace("\\\n", "")
        for line in joined.splitlines():
            code = re.sub(r"#.*$", "", line) if '"' not in line else line
            m = re.match(r"^scene (\S+)", code)
            if m:
                current = [name, [], []]
                scenes[m.group(1)] = current
                continue
            if current is None:
                continue
            if re.match(r"^(tags|trigger|condition)\b", code):
                current[1].append(code.strip())
            elif code.strip():
                current[2].append(code.strip())
    return scenes


def shown_kind(header):
    """Whether a scene is one the player sees (not a code script, intro, trainer or test)."""
    trigger = " ".join(h for h in header if h.startswith("trigger"))
    return "code" not in trigger and "intro" not in trigger


ASSIGN = re.compile(r"^([A-Za-z_][A-Za-z0-9_]*)\s*(=|\+=|-=|SetTo)\s*(.*)$")


def choice_variables(scenes, root):
    """The variables a choice sets (a scene that asks the player) and whether anything reads them;
    and the responses whose code changes nothing at all."""
    reads = collections.Counter()
    for name, (_, header, body) in scenes.items():
        for line in header + body:
            text = line
            m = ASSIGN.match(line)
            if m:
                text = m.group(3)  # the value is read, the target is not
            text = re.sub(r'"([^"<]*)"', " ", text)
            for word in re.findall(r"<~*([A-Za-z_][A-Za-z0-9_]*)", line) + re.findall(r"[A-Za-z_][A-Za-z0-9_]*", text):
                reads[word.lower()] += 1
    engine_words = set()
    for folder in ("src", "content"):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                if f.endswith((".cpp", ".h")):
                    with open(os.path.join(dirpath, f), errors="replace") as fh:
                        engine_words.update(w.lower() for w in re.findall(r'"([A-Za-z_][A-Za-z0-9_]*)"', fh.read()))
                elif f.endswith(".lua"):
                    with open(os.path.join(dirpath, f), errors="replace") as fh:
                        engine_words.update(w.lower() for w in re.findall(r"[A-Za-z_][A-Za-z0-9_]*", fh.read()))
    unread, idle = [], []
    for name, (file, header, body) in scenes.items():
        if file == "showcase.scene":
            continue  # the tour's scenes, never offered in play
        asks = any(l.startswith("MakeChoice") for l in body) or any(re.search(r"=\s*Choose\w+\(", l) for l in body)
        if not asks:
            continue
        labels = {}
        cur = None
        for line in body:
            m = re.match(r"^([A-Za-z_][A-Za-z0-9_]*):\s*(.*)$", line)
            if m:
                cur = m.group(1)
                labels[cur] = []
                if m.group(2):
                    labels[cur].append(m.group(2))
                continue
            if cur:
                labels[cur].append(line)
        targets = [m.group(1) for l in body for m in [re.match(r"^Response\s+\d*\s*(\w+)", l)] if m]
        for line in body:
            m = ASSIGN.match(line)
            if not m or len(m.group(1)) == 1:
                continue
            var = m.group(1)
            if reads[var.lower()] == 0 and var.lower() not in engine_words:
                unread.append((name, var))
        for label in targets:
            code = labels.get(label, [])
            effect = [l for l in code if not re.match(r"^(Text|SceneDone|RepeatEarly|MayRepeat|R|Picture|Position|NOOP)\b", l)]
            if not effect:
                idle.append((name, label))
    return unread, idle


# --- The report ----------------------------------------------------------------------------------


def far_explorations(game):
    """Parties sent beyond the clan's own lands: by the player's decision, or by a scene (the
    pedlar's tales)."""
    decided = sum(1 for _, line in game.decisions
                  if line.startswith("Decision: We sent an exploring party") and "around our lands" not in line)
    by_scene = sum(1 for s in game.shown if s[0] == "scene_PedlarsTales" and "sets out with" in game.text_of(s))
    return decided + by_scene


def report(reading, scenes, root, out):
    games = reading.games
    w = out.write
    careful = [g for g in games if g.careful]
    w("Games: %d (%d careful, %d random); years played %d; scenes shown %d\n" % (
        len(games), len(careful), len(games) - len(careful), sum(g.years for g in games),
        sum(len(g.shown) for g in games)))
    w("Careful wins: %d of %d (%s)\n" % (sum(1 for g in careful if g.end == "Victory"), len(careful),
                                       " ".join("%d:%s" % (g.seed, (g.end or "-")[0]) for g in careful)))
    w("Random wins: %d of %d\n" % (sum(1 for g in games if not g.careful and g.end == "Victory"),
                                  len(games) - len(careful)))

    w("\n## Texts that contradict the game (count, games, first seed and year)\n")
    for label, (n, seeds, first) in reading.contradictions.items():
        w("  %-58s %6d  in %2d games%s\n" % (label, n, len(seeds),
                                             "  (seed %d, year %d)" % first if first else ""))

    shown = collections.Counter(s[0] for g in games for s in g.shown)
    # The shares are of the scenes the story offers: a battle's aftermath is the battle screen's
    # own page, read after every battle as the results screen shows it, and stands beside the
    # battle's "Battle:" line, not among the scenes.
    told_after = {n: shown[n] for n in BATTLE_SCREEN_SCENES if shown[n]}
    offered = collections.Counter({n: c for n, c in shown.items() if n not in BATTLE_SCREEN_SCENES})
    total = sum(offered.values()) or 1
    w("\n## Scenes' shares of all shown but the battles' aftermaths (%s), the 15 most shown\n" % (
        ", ".join("%s %d" % kv for kv in sorted(told_after.items())) or "none"))
    for name, n in offered.most_common(15):
        w("  %-40s %6d  %5.1f%%\n" % (name, n, 100.0 * n / total))
    over = [n for n, c in offered.items() if c * 20 > total]
    w("  scenes over 5%%: %d%s\n" % (len(over), " (" + ", ".join(over) + ")" if over else ""))

    never = [n for n, (_, header, _) in scenes.items() if shown_kind(header) and n not in shown]
    # Scenes the headless transcript never names: the ventures' scenes (played when a venture
    # begins, shown only on the screen), the battle screens' own scenes and the tour's showcase.
    unseen = [n for n in never if n.startswith(("venture_", "battle_Setup", "battle_TheyParley", "battle_WeParley"))
              or n == "battle_Results" or scenes[n][0] == "showcase.scene"]
    never = [n for n in never if n not in unseen]
    w("\n## Scenes never fired: %d of %d the player may see (and %d the transcript never shows: %s)\n" % (
        len(never), sum(1 for _, (_, h, _) in scenes.items() if shown_kind(h)) - len(unseen), len(unseen),
        "ventures, battle screens, the tour"))
    by_file = collections.defaultdict(list)
    for n in never:
        by_file[scenes[n][0]].append(n)
    for f in sorted(by_file):
        w("  %s: %s\n" % (f, " ".join(by_file[f])))

    years = sum(g.years for g in games) or 1
    answers = sum(g.answers for g in games)
    by_scene = collections.Counter()
    for g in games:
        by_scene.update(g.answers_by_scene)
    w("\n## Answers: %d, %.2f a year; scenes that asked: %d\n" % (answers, answers / years, len(by_scene)))
    scene_answers = sum(by_scene.values()) or 1
    for name, n in by_scene.most_common(12):
        w("  %-40s %6d  %5.1f%%\n" % (name, n, 100.0 * n / scene_answers))

    unread, idle = choice_variables(scenes, root)
    w("\n## Variables a choice sets that nothing reads: %d\n" % len(unread))
    for name, var in unread:
        w("  %s: %s\n" % (name, var))
    w("## Responses whose code changes nothing: %d\n" % len(idle))
    for name, label in idle:
        w("  %s: %s\n" % (name, label))

    feuds = [sum(1 for s in g.shown if s[0] == "news_FeudStarted") for g in games]
    far = [far_explorations(g) for g in games]
    w("\n## Feuds: %d in all, in %d of %d games\n" % (sum(feuds), sum(1 for f in feuds if f), len(games)))
    w("## Far explorations: %d in all, in %d of %d games\n" % (sum(far), sum(1 for f in far if f), len(games)))
    w("## Battles: %d\n" % sum(len(g.battles) for g in games))
    w("## Complaints told: empty chief's seat %d, food dire %d\n" % (reading.nag["news_NoChief"], reading.nag["news_FoodIsDire"]))
    fought = collections.Counter()
    for g in games:
        for s in g.shown:
            if s[0] == "battle_Alone":
                t = g.text_of(s)
                fought["won" if DUEL_WON.search(t) else "lost" if "carried back" in t else "even" if "neither" in t else "other"] += 1
    w("## The hero's duels: %s\n" % ", ".join("%s %d" % kv for kv in sorted(fought.items())))
    after = collections.Counter(r for g in games for _, _, r, _ in duels(g))
    told = sum(1 for g in games for _, _, _, a in duels(g) if a is not None)
    w("## Battles after a won duel: %s; their aftermath read after %d\n" % (
        ", ".join("%s %d" % kv for kv in sorted(after.items())), told))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--play", help="the varnhol-play program")
    parser.add_argument("--from", dest="source", help="read the games kept in this folder instead")
    parser.add_argument("--keep", help="keep each game's output in this folder")
    parser.add_argument("--first", type=int, default=1)
    parser.add_argument("--careful", type=int, default=25, help="games with --answers careful (default 25)")
    parser.add_argument("--random", type=int, default=25, help="games with the random chooser (default 25)")
    parser.add_argument("--years", type=int, default=60)
    parser.add_argument("--jobs", type=int, default=3)
    parser.add_argument("--bundle", help="the content folder (default: the program's)")
    parser.add_argument("--remarks", action="store_true",
                        help="count the council's remark rows that apply (each game with varnhol-play --remarks)")
    parser.add_argument("--sources", default=ROOT,
                        help="the checkout whose content/ and src/ are read for the choices (default: this one)")
    args = parser.parse_args()

    reading = Reading()
    held = collections.Counter()
    if args.source:
        for f in sorted(os.listdir(args.source), key=lambda n: int(re.sub(r"\D", "", n) or 0)):
            if not f.endswith(".out"):
                continue
            seed = int(re.sub(r"\D", "", f))
            with open(os.path.join(args.source, f)) as fh:
                out = fh.read()
            with open(os.path.join(args.source, f[:-4] + ".err")) as fh:
                err = fh.read()
            if args.remarks and os.path.exists(os.path.join(args.source, f[:-4] + ".remarks")):
                with open(os.path.join(args.source, f[:-4] + ".remarks")) as fh:
                    held.update(read_remark_rows(fh.read()))
            reading.add(Game(seed, seed < args.first + args.careful, out, err))
    else:
        if not args.play:
            parser.error("--play PROGRAM or --from FOLDER")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
        extra = ["--bundle", args.bundle] if args.bundle else []
        plan = [(s, s < args.first + args.careful) for s in range(args.first, args.first + args.careful + args.random)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(args.jobs, 3)) as pool:
            futures = [pool.submit(play_one, os.path.abspath(args.play), s, c, args.years, args.keep, extra, args.remarks)
                       for s, c in plan]
            results = sorted((f.result() for f in futures), key=lambda r: r[0])
        for seed, careful, out, err, rows in results:
            held.update(read_remark_rows(rows))
            reading.add(Game(seed, careful, out, err))
    report(reading, read_sources(args.sources), args.sources, sys.stdout)
    if args.remarks:
        report_remarks(held, len(reading.games), args.sources, sys.stdout)


if __name__ == "__main__":
    main()
