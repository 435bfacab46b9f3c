// The page of a memory (samtal-minne webb): the openings as a list, a
// sentence opened to show its replies, a search, and the path of the chosen
// sentence to copy.
//
// The memory is the JSON in the script element "minne", which does not run:
//   {"s": [up, text, up, text, ...], "rest": [[depth, more, under], ...]}
// "s" holds the sentences the page holds in the order of the tree's walk (a
// sentence, then its replies, each with theirs, then the next sentence of
// its list). Each text is the sentence's bytes, each byte the character of
// the same number (U+0000-U+00FF). "up" tells where a sentence stands: its
// depth is one more than the sentence before it, less "up" (0 for a first
// reply, 1 for the next sentence of the same list, 2 for the next sentence a
// level higher, and so on; the first sentence's up is 0, depth 0: an
// opening). "rest" is there when the page holds only the first sentences of
// the memory: for each list left unfinished, at the depth of its sentences,
// how many sentences of it the page lacks and how many sentences those hold
// with everything under them.
//
// Only what is opened is drawn, a list at most `rows_at_once` rows at a time.
// Every text reaches the page through textContent, never as markup.
'use strict';

(function () {
  const rows_at_once = 2000;
  const hits_at_once = 100;
  const steps_shown_first = 20;  // of a hit's path, before the hit
  const steps_shown_last = 80;

  const data = JSON.parse(document.getElementById('minne').textContent);
  const flat = data.s;
  const count = flat.length >> 1;

  // The tree, one entry a sentence, in walk order.
  const text = new Array(count);
  const parent = new Int32Array(count);   // -1 for an opening
  const held = new Int32Array(count);     // sentences the page holds from it on, itself too
  const replies = new Int32Array(count);  // replies the page holds
  const under = new Float64Array(count);  // sentences under it in the memory
  let openings = 0;
  const path = [];  // at the end: the path to the last sentence
  for (let i = 0; i < count; i++) {
    const depth = path.length - flat[2 * i];
    text[i] = flat[2 * i + 1];
    path.length = depth;
    parent[i] = depth > 0 ? path[depth - 1] : -1;
    path.push(i);
  }
  for (let i = count - 1; i >= 0; i--) {
    held[i] += 1;
    const p = parent[i];
    if (p >= 0) {
      held[p] += held[i];
      replies[p] += 1;
    } else {
      openings += 1;
    }
    under[i] += held[i] - 1;
  }
  // What the page lacks of the lists it holds only the start of.
  const lacking = new Map();  // parent (-1: the openings) -> sentences of its list
  // A list at depth d lacks sentences under each sentence of the path above
  // it: path[k] for every k below d.
  const lacking_at = new Float64Array(path.length + 1);
  for (const [depth, more, below] of data.rest || []) {
    const p = depth > 0 ? path[depth - 1] : -1;
    lacking.set(p, (lacking.get(p) || 0) + more);
    lacking_at[depth] += below;
  }
  for (let k = path.length - 1, deeper = 0; k >= 0; k--) {
    deeper += lacking_at[k + 1];
    under[path[k]] += deeper;
  }

  function list_size(p) {
    return (p < 0 ? openings : replies[p]) + (lacking.get(p) || 0);
  }
  function first_reply(p) {
    if (p < 0) return count > 0 ? 0 : -1;
    return p + 1 < count && parent[p + 1] === p ? p + 1 : -1;
  }
  function next_in_list(i) {
    const j = i + held[i];
    return j < count && parent[j] === parent[i] ? j : -1;
  }
  function way_to(i) {
    const way = [];
    for (let s = i; s >= 0; s = parent[s]) way.push(s);
    return way.reverse();
  }

  // --- How texts and numbers are written -------------------------------

  // A number with a no-break space between groups of three digits.
  function number(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '\u00a0');
  }
  function counted(n, one, many) {
    return number(n) + ' ' + (n === 1 ? one : many);
  }

  const control = /[\u0000-\u001f\u007f-\u009f]/;
  // A control byte as the memory's text writes it: \n, \t, \r, else \xhh.
  function escape_of(c) {
    if (c === '\n') return '\\n';
    if (c === '\t') return '\\t';
    if (c === '\r') return '\\r';
    return '\\x' + c.charCodeAt(0).toString(16).padStart(2, '0');
  }

  // Appends `t` to `element` as text, each control byte as its escape in a
  // span of its own.
  function append_shown(element, t) {
    if (!control.test(t)) {
      element.append(t);
      return;
    }
    let plain = '';
    for (const c of t) {
      if (control.test(c)) {
        if (plain) element.append(plain);
        plain = '';
        const escape = document.createElement('span');
        escape.className = 'styr';
        escape.textContent = escape_of(c);
        element.append(escape);
      } else {
        plain += c;
      }
    }
    if (plain) element.append(plain);
  }

  // A sentence quoted for a shell: 'text' with each ' as '\'' or, where it
  // holds a control byte, $'text' with \\, \' and the control escapes.
  function quoted(t) {
    if (!control.test(t)) return "'" + t.replace(/'/g, "'\\''") + "'";
    let out = "$'";
    for (const c of t) {
      if (c === '\\') out += '\\\\';
      else if (c === "'") out += "\\'";
      else if (control.test(c)) out += escape_of(c);
      else out += c;
    }
    return out + "'";
  }
  function path_line(i) {
    return way_to(i).map(s => quoted(text[s])).join(' ');
  }

  function element(tag, class_name, content) {
    const e = document.createElement(tag);
    if (class_name) e.className = class_name;
    if (content !== undefined) e.textContent = content;
    return e;
  }

  // --- The tree ------------------------------------------------------------

  const tree = document.getElementById('trad');
  const row_of = new Map();  // sentence -> its row
  const lists = new Map();   // parent (-1: the openings) -> the list drawn
  let chosen = -1;

  function has_replies(i) {
    return replies[i] > 0 || lacking.has(i);
  }

  // A row is a copy of this one, filled in.
  const row_model = element('li', 'mening');
  {
    const row = element('div', 'rad');
    row.tabIndex = 0;
    row.setAttribute('role', 'button');
    for (const part of ['pil', 'text', 'chans', 'under']) row.append(element('span', part));
    row_model.append(row);
  }

  function make_row(i) {
    const item = row_model.cloneNode(true);
    const row = item.firstChild;
    row.dataset.i = i;
    const shown = row.firstChild.nextSibling;
    const chance = shown.nextSibling;
    const size = list_size(i);
    append_shown(shown, text[i]);
    chance.textContent = '1 av ' + number(list_size(parent[i]));
    chance.nextSibling.textContent = size === 0 ? 'inga svar' :
        counted(size, 'svar', 'svar') + ' \u00b7 ' + counted(under[i], 'mening', 'meningar') + ' under';
    if (has_replies(i)) row.setAttribute('aria-expanded', 'false');
    row_of.set(i, row);
    return item;
  }

  // Draws the list under `p` onto `ul`: its first rows_at_once sentences,
  // and more on request.
  function start_list(p, ul) {
    const list = { ul: ul, next: first_reply(p), drawn: 0, more: null, p: p };
    lists.set(p, list);
    draw_more(list, -1);
    return list;
  }

  // Draws the next rows of `list`: rows_at_once of them, or as many as it
  // takes to draw `wanted`.
  function draw_more(list, wanted) {
    const rows = document.createDocumentFragment();
    let drawn = 0;
    while (list.next >= 0 && (drawn < rows_at_once || (wanted >= 0 && !row_of.has(wanted)))) {
      rows.append(make_row(list.next));
      list.next = next_in_list(list.next);
      drawn++;
    }
    list.drawn += drawn;
    if (list.more) list.more.remove();
    list.more = null;
    list.ul.append(rows);
    const held_in_list = list.p < 0 ? openings : replies[list.p];
    if (list.next >= 0) {
      const more = element('li', 'mer');
      const button = element('button', '', 'Visa ' + number(Math.min(rows_at_once, held_in_list - list.drawn)) +
          ' till (' + number(held_in_list - list.drawn) + ' kvar)');
      button.type = 'button';
      button.addEventListener('click', () => draw_more(list, -1));
      more.append(button);
      list.ul.append(more);
      list.more = more;
    } else if (lacking.has(list.p)) {
      const lacks = lacking.get(list.p);
      const what = list.p < 0 ? counted(lacks, '\u00f6ppning', '\u00f6ppningar') : counted(lacks, 'svar', 'svar');
      list.ul.append(element('li', 'saknas', what + (held_in_list > 0 ? ' till' : '') +
          ' finns i minnet men inte p\u00e5 sidan'));
    }
  }

  function open(i) {
    const row = row_of.get(i);
    if (!has_replies(i) || row.getAttribute('aria-expanded') === 'true') return;
    let list = lists.get(i);
    if (list) {
      list.ul.hidden = false;
    } else {
      const ul = element('ul', 'svar');
      row.parentNode.append(ul);
      list = start_list(i, ul);
    }
    row.setAttribute('aria-expanded', 'true');
  }
  function close(i) {
    const row = row_of.get(i);
    if (row.getAttribute('aria-expanded') !== 'true') return;
    lists.get(i).ul.hidden = true;
    row.setAttribute('aria-expanded', 'false');
  }
  function toggle(i) {
    if (row_of.get(i).getAttribute('aria-expanded') === 'true') close(i);
    else open(i);
  }

  // --- The chosen sentence and its path ------------------------------------

  const chosen_panel = document.getElementById('vald');
  const path_shown = document.getElementById('vag');
  const copied = document.getElementById('kopierad');

  function choose(i) {
    if (chosen === i) return;
    if (chosen >= 0 && row_of.has(chosen)) row_of.get(chosen).classList.remove('vald');
    chosen = i;
    row_of.get(i).classList.add('vald');
    path_shown.textContent = path_line(i);
    copied.textContent = '';
    chosen_panel.hidden = false;
  }

  document.getElementById('kopiera').addEventListener('click', () => {
    const line = path_shown.textContent;
    const done = () => { copied.textContent = 'Kopierad.'; };
    // Where the clipboard cannot be written, the path is selected to copy
    // by hand.
    const by_hand = () => {
      const range = document.createRange();
      range.selectNodeContents(path_shown);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      copied.textContent = document.execCommand('copy') ? 'Kopierad.' : 'Markerad: kopiera med Ctrl+C.';
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(line).then(done, by_hand);
    } else {
      by_hand();
    }
  });

  function row_index(target) {
    const row = target.closest('.rad');
    return row && tree.contains(row) ? Number(row.dataset.i) : -1;
  }
  tree.addEventListener('click', event => {
    const i = row_index(event.target);
    if (i < 0) return;
    choose(i);
    toggle(i);
  });
  tree.addEventListener('keydown', event => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    const i = row_index(event.target);
    if (i < 0 || event.target !== row_of.get(i)) return;
    event.preventDefault();
    choose(i);
    toggle(i);
  });
  tree.addEventListener('focusin', event => {
    const i = row_index(event.target);
    if (i >= 0) choose(i);
  });

  // Opens the way to `i`, draws it and shows it.
  function reveal(i) {
    const way = way_to(i);
    if (!row_of.has(way[0])) draw_more(lists.get(-1), way[0]);
    for (let k = 0; k + 1 < way.length; k++) {
      open(way[k]);
      const list = lists.get(way[k]);
      if (!row_of.has(way[k + 1])) draw_more(list, way[k + 1]);
    }
    const row = row_of.get(i);
    choose(i);
    row.focus({ preventScroll: true });
    row.scrollIntoView({ block: 'center' });
    for (const found of tree.querySelectorAll('.funnen')) found.classList.remove('funnen');
    row.classList.add('funnen');
  }

  // --- The search ------------------------------------------------------------

  const field = document.getElementById('sokfalt');
  const hits_section = document.getElementById('traffar');
  const hits_count = document.getElementById('traffantal');
  const hits_list = document.getElementById('trafflista');
  const more_hits = document.getElementById('flertraffar');
  // Every sentence in lower case, one after the other, each ended by a NUL
  // (which no sentence holds), with where each starts; made at the first
  // search.
  let haystack = null;
  let starts = null;
  let hits = [];
  let hits_shown = 0;
  let query = '';

  function make_haystack() {
    const lowered = new Array(count);
    starts = new Int32Array(count + 1);
    let at = 0;
    for (let i = 0; i < count; i++) {
      lowered[i] = text[i].toLowerCase();
      starts[i] = at;
      at += lowered[i].length + 1;
    }
    starts[count] = at;
    haystack = lowered.join('\u0000') + '\u0000';
  }
  function sentence_at(offset) {
    let low = 0, high = count - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] <= offset) low = middle; else high = middle - 1;
    }
    return low;
  }

  function draw_hit(i) {
    const item = element('li');
    const button = element('button', 'traff');
    button.type = 'button';
    const way = way_to(i);
    for (let k = 0; k + 1 < way.length; k++) {
      // A path of hundreds of turns is shown with its start and its end.
      if (k === steps_shown_first && way.length > steps_shown_first + steps_shown_last + 1) {
        const left_out = way.length - 1 - steps_shown_first - steps_shown_last;
        button.append(element('span', 'steg', '\u2026 ' + counted(left_out, 'replik', 'repliker') + ' \u2026'));
        k += left_out - 1;
        continue;
      }
      const step = element('span', 'steg');
      append_shown(step, text[way[k]]);
      button.append(step);
    }
    const last = element('span', 'traffmening');
    const t = text[i];
    const at = t.toLowerCase().indexOf(query);
    append_shown(last, t.slice(0, at));
    const mark = element('mark');
    append_shown(mark, t.slice(at, at + query.length));
    last.append(mark);
    append_shown(last, t.slice(at + query.length));
    button.append(last);
    button.addEventListener('click', () => reveal(i));
    item.append(button);
    return item;
  }
  function draw_more_hits() {
    const items = document.createDocumentFragment();
    const end = Math.min(hits.length, hits_shown + hits_at_once);
    for (; hits_shown < end; hits_shown++) items.append(draw_hit(hits[hits_shown]));
    hits_list.append(items);
    more_hits.hidden = hits_shown >= hits.length;
    more_hits.textContent = 'Visa ' + number(Math.min(hits_at_once, hits.length - hits_shown)) +
        ' till (' + number(hits.length - hits_shown) + ' kvar)';
  }

  function search() {
    // Letters compared without case: lower case, as toLowerCase gives it,
    // on both sides (A-Z and the letters of ISO 8859-1, \u00c5\u00c4\u00d6 too).
    const wanted = field.value.replace(/\u0000/g, '').toLowerCase();
    if (wanted === query && haystack) return;
    query = wanted;
    hits_list.textContent = '';
    hits = [];
    hits_shown = 0;
    if (query === '') {
      hits_section.hidden = true;
      return;
    }
    if (!haystack) make_haystack();
    for (let from = 0, found; (found = haystack.indexOf(query, from)) >= 0;) {
      const i = sentence_at(found);
      hits.push(i);
      from = starts[i + 1];
    }
    hits_count.textContent = hits.length === 0 ? 'Ingen mening inneh\u00e5ller texten.' :
        counted(hits.length, 'mening', 'meningar') + ' inneh\u00e5ller texten:';
    hits_section.hidden = false;
    draw_more_hits();
  }

  field.addEventListener('input', search);
  document.getElementById('sok').addEventListener('submit', event => {
    event.preventDefault();
    search();
  });
  more_hits.addEventListener('click', draw_more_hits);

  // --- The start ----------------------------------------------------------

  start_list(-1, tree);
  if (count === 0) tree.append(element('li', 'saknas', 'Minnet \u00e4r tomt.'));
  if (field.value) search();
  performance.mark('samtal-minne-ritad');
  // The lower-case copy made while nothing else is done, so that the first
  // search is as quick as the others.
  (window.requestIdleCallback || setTimeout)(() => { if (!haystack) make_haystack(); });
})();
