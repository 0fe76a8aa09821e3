#!/usr/bin/env node
// Builds Pelorin's poem collection XML from the data of the npm package chinese-poetry.
//
//   npm install --prefix tools               # once: the data and the converter, into the git-ignored
//                                            # tools/node_modules
//   node tools/make_poem_xml.mjs             # the bundled selection -> resources/poem.xml
//   node tools/make_poem_xml.mjs --full FILE # every shi, ci and qu of the package, for benchmarks
//                                            # (bench/README.md), written to FILE
//
// Options: --out FILE writes the bundled selection elsewhere.
//
// The format: root <allpoem>, one <poem> per poem with <ID>, <title>, <arthur>, <era>, <style> and
// <context>, each plain text; <context> holds one verse couplet per line, separated by "\n".
// Every text passes opencc-js's traditional-to-simplified conversion; the bundled texts are checked
// to lie inside GBK, the program's code page.

import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

const require = createRequire(import.meta.url);
const toolsDir = path.dirname(fileURLToPath(import.meta.url));
const dataDir = path.join(path.dirname(require.resolve('chinese-poetry/package.json')), 'dist');
const OpenCC = require('opencc-js/t2cn');
const convert = OpenCC.Converter({ from: 't', to: 'cn' });

// ---------- GBK ----------

// Every character GBK can hold (the program keeps poem texts in GBK), taken from the system's own
// codec: each double-byte code on a line of its own, codes it does not know come back empty.
function gbkCharacters() {
  const codes = [];
  for (let lead = 0x81; lead <= 0xfe; lead++) {
    for (let trail = 0x40; trail <= 0xfe; trail++) if (trail !== 0x7f) codes.push(lead, trail, 0x0a);
  }
  const r = spawnSync('iconv', ['-c', '-f', 'GBK', '-t', 'UTF-8'], { input: Buffer.from(codes), maxBuffer: 1 << 24 });
  if (r.error || r.stdout.length === 0) throw new Error(`iconv cannot decode GBK: ${r.error ?? r.stderr}`);
  const chars = new Set(r.stdout.toString('utf8').split('\n').filter((c) => c !== ''));
  for (let c = 0x20; c < 0x7f; c++) chars.add(String.fromCharCode(c));
  return chars;
}
const GBK = gbkCharacters();

// Rare characters outside GBK, written as common print editions do: by a character of the same
// reading and sense.
const GBK_STAND_INS = { '\u3529': '盍', '\u3E0C': '霍' };

// Traditional to simplified; where the simplified form lies outside GBK but the traditional one
// does not, the traditional character stays.
function toSimplified(text) {
  const before = [...String(text ?? '')];
  const after = [...convert(before.join(''))];
  const kept = after.length !== before.length ? after
    : after.map((ch, i) => (GBK.has(ch) || !GBK.has(before[i]) ? ch : before[i]));
  return kept.map((ch) => GBK_STAND_INS[ch] ?? ch).join('');
}

// ---------- reading the package ----------

function readJson(rel) {
  return JSON.parse(fs.readFileSync(path.join(dataDir, rel), 'utf8'));
}

// The numbered volumes of one series (poet.tang.0.json, poet.tang.1000.json, ...) in number order.
function readSeries(dir, prefix) {
  const re = new RegExp(`^${prefix.replace(/\./g, '\\.')}\\.(\\d+)\\.json$`);
  return fs.readdirSync(path.join(dataDir, dir))
    .map((name) => [name, re.exec(name)])
    .filter(([, m]) => m)
    .sort((a, b) => Number(a[1][1]) - Number(b[1][1]))
    .flatMap(([name]) => readJson(path.join(dir, name)));
}

// ---------- cleaning text ----------

// Drops what XML 1.0 cannot hold, editorial brackets around doubtful characters ("[玄]宗" -> "玄宗"),
// and writes the middle dot of tune names the way GBK has it.
function clean(text) {
  return String(text ?? '')
    .replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFD\uFFFE\uFFFF]/g, '')
    .replace(/[\r\n\t]+/g, '')
    .replace(/\[([^\[\]]{1,2})\]/g, '$1')
    .replace(/[\u30FB\u2022\u2027]/g, '\u00B7')
    .trim();
}

// Every text passes the traditional-to-simplified conversion: most volumes are traditional, and the
// simplified ones still hold a few traditional characters.
const text = (s) => clean(toSimplified(s));

function cleanLines(lines) {
  return (lines ?? []).map(text).filter((l) => l !== '');
}

// ---------- metre ----------

const VERSE_BREAK = /[，。？！；：,.?!;:]+/;
const COUNTED = /[\p{Script=Han}□]/u;

// Character counts of the verse lines: a line ends at a comma, full stop, question or exclamation
// mark, semicolon or colon; only Chinese characters (and the gap mark □) count.
function verseLengths(lines) {
  const lengths = [];
  for (const line of lines) {
    for (const verse of line.split(VERSE_BREAK)) {
      const n = [...verse].filter((ch) => COUNTED.test(ch)).length;
      if (n > 0) lengths.push(n);
    }
  }
  return lengths;
}

const NUMERAL = { 3: '三', 4: '四', 5: '五', 6: '六', 7: '七' };

// The form of a shi from its line count and line length.
function shiStyle(lines) {
  const lengths = verseLengths(lines);
  if (lengths.length === 0) return '杂言';
  const n = lengths[0];
  if (!lengths.every((l) => l === n) || !NUMERAL[n]) return '杂言';
  const words = `${NUMERAL[n]}言`;
  if (lengths.length === 4 && n >= 5) return `${words}绝句`;
  if (lengths.length === 8 && (n === 5 || n === 7)) return `${words}律诗`;
  return `${words}古诗`;
}

// A tune named "A·B" is known under two names; the metre is the name the corpus uses more often on
// its own (the later one when neither is used alone).
let tuneUse = null;
function tuneName(rhythmic) {
  const parts = clean(rhythmic).split('\u00B7').filter((p) => p !== '');
  if (parts.length < 2) return parts[0] ?? '';
  if (!tuneUse) {
    tuneUse = new Map();
    for (const p of readSeries('songci', 'ci.song')) tuneUse.set(p.rhythmic, (tuneUse.get(p.rhythmic) ?? 0) + 1);
  }
  return parts.reduce((best, p) => ((tuneUse.get(p) ?? 0) > (tuneUse.get(best) ?? 0) ? p : best), parts[parts.length - 1]);
}

function firstVerse(lines) {
  return (lines[0] ?? '').split(VERSE_BREAK)[0].replace(/[、\s“”"'‘’《》]/g, '');
}

// ---------- poems of each kind ----------

function shi(p, era) {
  const lines = cleanLines(p.paragraphs ?? p.content ?? p.para);
  return {
    title: text(p.title),
    author: text(p.author),
    era,
    style: shiStyle(lines),
    lines,
  };
}

function ci(p, era) {
  const lines = cleanLines(p.paragraphs);
  const tune = tuneName(text(p.rhythmic));
  const own = text(p.title);
  return {
    title: own !== '' ? own : [tune, firstVerse(lines)].filter((s) => s !== '').join('\u00B7'),
    author: text(p.author),
    era,
    style: tune,
    lines,
  };
}

// A qu is titled "play or suite·mode/tune" or by its tune alone.
function qu(p) {
  const title = text(p.title);
  return { title, author: text(p.author), era: '元', style: tuneName(title), lines: cleanLines(p.paragraphs) };
}

// Nalan Xingde's collection: ci are titled "tune·subject", the rest are shi.
function nalan(p) {
  const poem = shi(p, '清');
  const title = poem.title;
  if (title.includes('\u00B7')) poem.style = title.split('\u00B7')[0];
  return poem;
}

function chuci(p) {
  return { title: text(p.title), author: text(p.author), era: '先秦', style: '楚辞', lines: cleanLines(p.content) };
}

function shijing(p) {
  return { ...shi(p, '先秦'), author: '佚名' };
}

// ---------- the full corpus ----------

function* fullCorpus() {
  for (const p of readJson('shijing/shijing.json')) yield shijing(p);
  for (const p of readJson('chuci/chuci.json')) yield chuci(p);
  for (const p of readJson('caocaoshiji/caocao.json')) yield { ...shi(p, '汉'), author: '曹操' };
  for (const p of readSeries('quantangshi', 'poet.tang')) yield shi(p, '唐');
  const huajian = fs.readdirSync(path.join(dataDir, 'wudaishici/huajianji'))
    .filter((n) => /juan\.json$/.test(n)).sort();
  for (const n of huajian) for (const p of readJson(path.join('wudaishici/huajianji', n))) yield ci(p, '五代');
  for (const p of readJson('wudaishici/nantang/poetrys.json')) yield ci({ ...p, title: '' }, '五代');
  for (const p of readSeries('quantangshi', 'poet.song')) yield shi(p, '宋');
  for (const p of readSeries('songci', 'ci.song')) yield ci(p, '宋');
  for (const p of readJson('songci/ci.song.2019y.json')) yield ci(p, '宋');
  for (const p of readJson('yuanqu/yuanqu.json')) yield qu(p);
  for (const p of readJson('nalanxingde/纳兰性德诗集.json')) yield nalan(p);
}

// ---------- the bundled selection ----------

// The poem that opens the collection, and so the one shown first.
const FIRST_TANG = { author: '孟浩然', title: '春晓' };

// Well-known Song ci, by author and the start of the first line; the rest comes from the
// anthology of three hundred Song ci in its own order.
const FAMOUS_CI = [
  ['苏轼', '明月几时有'], ['苏轼', '大江东去'], ['苏轼', '十年生死两茫茫'], ['苏轼', '老夫聊发少年狂'],
  ['苏轼', '莫听穿林打叶声'], ['苏轼', '缺月挂疏桐'], ['苏轼', '花褪残红青杏小'], ['苏轼', '似花还似非花'],
  ['苏轼', '夜饮东坡醒复醉'], ['苏轼', '山下兰芽短浸溪'], ['苏轼', '明月如霜'], ['苏轼', '簌簌衣巾落枣花'],
  ['李清照', '寻寻觅觅'], ['李清照', '昨夜雨疏风骤'], ['李清照', '常记溪亭日暮'], ['李清照', '红藕香残玉簟秋'],
  ['李清照', '薄雾浓云愁永昼'], ['李清照', '风住尘香花已尽'], ['李清照', '天接云涛连晓雾'], ['李清照', '落日熔金'],
  ['李清照', '香冷金猊'],
  ['辛弃疾', '醉里挑灯看剑'], ['辛弃疾', '千古江山'], ['辛弃疾', '东风夜放花千树'], ['辛弃疾', '明月别枝惊鹊'],
  ['辛弃疾', '少年不识愁滋味'], ['辛弃疾', '郁孤台下清江水'], ['辛弃疾', '楚天千里清秋'], ['辛弃疾', '何处望神州'],
  ['辛弃疾', '茅檐低小'], ['辛弃疾', '更能消'], ['辛弃疾', '绿树听鹈鴂'], ['辛弃疾', '甚矣吾衰矣'],
  ['岳飞', '怒发冲冠'], ['岳飞', '昨夜寒蛩不住鸣'],
  ['陆游', '红酥手'], ['陆游', '驿外断桥边'], ['陆游', '当年万里觅封侯'],
  ['柳永', '寒蝉凄切'], ['柳永', '伫倚危楼风细细'], ['柳永', '对潇潇暮雨洒江天'], ['柳永', '东南形胜'],
  ['柳永', '长安古道马迟迟'],
  ['范仲淹', '塞下秋来风景异'], ['范仲淹', '碧云天'],
  ['晏殊', '一曲新词酒一杯'], ['晏殊', '槛菊愁烟兰泣露'], ['晏殊', '小径红稀'],
  ['晏几道', '梦后楼台高锁'], ['晏几道', '彩袖殷勤捧玉锺'],
  ['欧阳修', '去年元夜时'], ['欧阳修', '尊前拟把归期说'], ['欧阳修', '候馆梅残'], ['欧阳修', '群芳过后西湖好'],
  ['秦观', '纤云弄巧'], ['秦观', '雾失楼台'], ['秦观', '山抹微云'], ['秦观', '漠漠轻寒上小楼'],
  ['王安石', '登临送目'], ['姜夔', '淮左名都'], ['姜夔', '旧时月色'],
  ['周邦彦', '燎沈香'], ['周邦彦', '柳阴直'], ['贺铸', '凌波不过横塘路'], ['张先', '水调数声持酒听'],
  ['宋祁', '东城渐觉风光好'], ['蒋捷', '少年听雨歌楼上'], ['蒋捷', '一片春愁待酒浇'],
  ['张孝祥', '洞庭青草'], ['陈与义', '忆昔午桥桥上饮'], ['李之仪', '我住长江头'], ['王观', '水是眼波横'],
  ['吴文英', '何处合成愁'], ['刘过', '芦叶满汀洲'], ['黄庭坚', '春归何处'], ['赵佶', '裁翦冰绡'],
  ['张元干', '梦绕神州路'],
];
const SONG_CI_COUNT = 100;
const FILL_PER_AUTHOR = 3;

const plain = (s) => s.replace(/[^\p{Script=Han}]/gu, '');

function bundledSelection() {
  // The anthology lists a few poems twice, under a second, yuefu title.
  const seen = new Set();
  const tang = readJson('quantangshi/唐诗三百首.json').map((p) => shi(p, '唐'))
    .filter((p) => !seen.has(plain(p.lines.join(''))) && seen.add(plain(p.lines.join(''))));
  const first = tang.findIndex((p) => p.author === FIRST_TANG.author && p.title === FIRST_TANG.title);
  if (first < 0) throw new Error(`opening poem ${FIRST_TANG.title} not found`);
  tang.unshift(...tang.splice(first, 1));

  // A poem is known by its opening characters: the anthology's copy of a ci may differ from the
  // corpus's in a character or in whom it is credited to.
  const opening = (p) => plain(p.lines.join('')).slice(0, 10);
  const chosen = [];
  const taken = new Set();
  const perAuthor = new Map();
  const take = (p) => {
    if (taken.has(opening(p)) || chosen.length >= SONG_CI_COUNT) return;
    taken.add(opening(p));
    perAuthor.set(p.author, (perAuthor.get(p.author) ?? 0) + 1);
    chosen.push(p);
  };
  const all = readSeries('songci', 'ci.song');
  for (const [author, start] of FAMOUS_CI) {
    const p = all.find((q) => q.author === author && plain(q.paragraphs.join('')).startsWith(plain(start)));
    if (!p) throw new Error(`Song ci not found: ${author} ${start}`);
    take(ci(p, '宋'));
  }
  for (const p of readJson('songci/宋词三百首.json').map((q) => ci(q, '宋'))) {
    // Some entries of the anthology name their author by the family name alone.
    if ([...p.author].length >= 2 && (perAuthor.get(p.author) ?? 0) < FILL_PER_AUTHOR) take(p);
  }
  if (chosen.length < SONG_CI_COUNT) throw new Error(`only ${chosen.length} Song ci chosen`);
  return [...tang, ...chosen];
}

// ---------- writing ----------

const escapeXml = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

class CollectionWriter {
  constructor(file) {
    this.file = file;
    this.temp = `${file}.tmp-${process.pid}`;
    fs.mkdirSync(path.dirname(file), { recursive: true });
    this.fd = fs.openSync(this.temp, 'w');
    this.parts = [];
    this.size = 0;
    this.count = 0;
    this.put('<?xml version="1.0" encoding="UTF-8"?>\n<allpoem>\n');
  }

  put(text) {
    this.parts.push(text);
    this.size += text.length;
    if (this.size > 1 << 20) this.flush();
  }

  flush() {
    fs.writeSync(this.fd, this.parts.join(''));
    this.parts = [];
    this.size = 0;
  }

  poem(p) {
    this.count += 1;
    const field = (name, value) => `<${name}>${escapeXml(value)}</${name}>`;
    this.put('  <poem>' + field('ID', String(this.count)) + field('title', p.title) + field('arthur', p.author) +
      field('era', p.era) + field('style', p.style) + field('context', p.lines.join('\n')) + '</poem>\n');
  }

  // A failed run leaves the previous file as it was.
  abandon() {
    fs.closeSync(this.fd);
    fs.rmSync(this.temp, { force: true });
  }

  close() {
    this.put('</allpoem>\n');
    this.flush();
    fs.closeSync(this.fd);
    fs.renameSync(this.temp, this.file);
  }
}

// ---------- main ----------

function parseArgs(argv) {
  const args = { out: path.join(toolsDir, '..', 'resources', 'poem.xml'), full: null };
  for (let i = 0; i < argv.length; i++) {
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${argv[i]} needs a file name`);
      return argv[++i];
    };
    if (argv[i] === '--out') args.out = value();
    else if (argv[i] === '--full') args.full = value();
    else throw new Error(`unknown argument ${argv[i]}`);
  }
  return args;
}

// The bundled poems must survive the program's GBK conversion unchanged, texts and labels alike.
function checkGbk(poems) {
  const lost = new Set();
  for (const p of poems) {
    for (const ch of [p.title, p.author, p.era, p.style, ...p.lines].join('')) if (!GBK.has(ch)) lost.add(ch);
  }
  if (lost.size) throw new Error(`poems hold characters outside GBK: ${[...lost].join('')}`);
}

function main() {
  const args = parseArgs(process.argv.slice(2));
  const target = args.full ?? args.out;
  const poems = args.full ? fullCorpus() : bundledSelection();
  if (!args.full) checkGbk(poems);
  const writer = new CollectionWriter(target);
  let skipped = 0;
  try {
    for (const p of poems) {
      if (p.lines.length === 0) { skipped += 1; continue; }
      writer.poem(p);
    }
    writer.close();
  } catch (e) {
    writer.abandon();
    throw e;
  }
  const bytes = fs.statSync(target).size;
  console.log(`${target}: ${writer.count} poems, ${bytes} bytes${skipped ? `, ${skipped} empty poems skipped` : ''}`);
}

main();
