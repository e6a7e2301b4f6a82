// The page of one package: decodes the data blocks the page carries as they are needed and
// draws the tree and the tables lazily, only the rows in view. Every text of the package
// goes into the page as text (textContent), never as markup.
(function () {
  'use strict';

  // ---- Elements ----------------------------------------------------------------------

  function el(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined && text !== null) node.textContent = String(text);
    return node;
  }

  function button(text, onClick, className) {
    const node = el('button', className, text);
    node.type = 'button';
    node.addEventListener('click', onClick);
    return node;
  }

  // ---- Data blocks -------------------------------------------------------------------

  const blockNodes = {};
  for (const node of document.querySelectorAll('script[type="application/json"][data-kind]')) {
    const kind = node.dataset.kind;
    (blockNodes[kind] = blockNodes[kind] || [])[Number(node.dataset.number)] = node;
  }

  function base64Bytes(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  async function inflatedText(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    return new Response(stream).text();
  }

  // A block's value: the parsed JSON, or a file block's bytes.
  async function decodeBlock(kind, number) {
    const node = (blockNodes[kind] || [])[number];
    if (!node) return null;
    const encoding = node.dataset.encoding;
    if (encoding === 'json') return JSON.parse(node.textContent);
    const bytes = base64Bytes(node.textContent.trim());
    if (encoding === 'base64') return bytes;
    return JSON.parse(await inflatedText(bytes));
  }

  const itemBlockCache = new Map();
  function itemBlock(number) {
    if (!itemBlockCache.has(number)) {
      if (itemBlockCache.size > 4) itemBlockCache.delete(itemBlockCache.keys().next().value);
      itemBlockCache.set(number, decodeBlock('items', number));
    }
    return itemBlockCache.get(number);
  }

  // ---- Exact decimals, as the structure multiplies them ------------------------------

  const decimalPattern = /^([+-]?)(\d+)(?:\.(\d+))?$/;
  function parseDecimal(text) {
    const match = text.length <= 64 && decimalPattern.exec(text);
    if (!match) return null;
    const fraction = match[3] || '';
    return { digits: BigInt(match[1] + match[2] + fraction), scale: fraction.length };
  }
  function multiply(a, b) {
    return a && b ? { digits: a.digits * b.digits, scale: a.scale + b.scale } : null;
  }
  function decimalText(value) {
    if (!value) return '';
    let negative = value.digits < 0n;
    let digits = (negative ? -value.digits : value.digits).toString();
    let scale = value.scale;
    while (scale > 0 && digits.endsWith('0')) { digits = digits.slice(0, -1); scale--; }
    if (scale > 0) {
      digits = digits.padStart(scale + 1, '0');
      digits = digits.slice(0, digits.length - scale) + '.' + digits.slice(digits.length - scale);
    }
    if (digits === '0') negative = false;
    return (negative ? '-' : '') + digits;
  }
  const one = { digits: 1n, scale: 0 };

  // ---- Text out: TSV and CSV, as the table command writes them -----------------------

  function tsvField(text) {
    return text.replace(/\\/g, '\\\\').replace(/\t/g, '\\t').replace(/\n/g, '\\n').replace(/\r/g, '\\r');
  }
  function csvField(text) {
    return /[",\r\n]/.test(text) ? '"' + text.replace(/"/g, '""') + '"' : text;
  }
  function tableText(columns, rows, field, separator, end) {
    const lines = [columns.map((c) => field(c.label)).join(separator)];
    for (const row of rows) lines.push(columns.map((c, i) => field(String(row.cells[i]))).join(separator));
    return lines.join(end) + end;
  }

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const link = el('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
    } catch (failure) {
      const area = el('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
  }

  // ---- A list that makes only the rows in view ---------------------------------------

  class VirtualList {
    constructor(scroller, rowHeight, renderRow) {
      this.scroller = scroller;
      this.rowHeight = rowHeight;
      this.renderRow = renderRow;
      this.count = 0;
      this.active = -1;
      this.spacer = el('div', 'spacer');
      scroller.appendChild(this.spacer);
      scroller.addEventListener('scroll', () => this.render());
      window.addEventListener('resize', () => this.render());
    }
    setCount(count) {
      this.count = count;
      if (this.active >= count) this.active = count - 1;
      this.spacer.style.height = count * this.rowHeight + 'px';
      this.render();
    }
    render() {
      const top = this.scroller.scrollTop;
      const height = this.scroller.clientHeight || 600;
      const first = Math.max(0, Math.floor(top / this.rowHeight) - 5);
      const last = Math.min(this.count, Math.ceil((top + height) / this.rowHeight) + 5);
      this.spacer.replaceChildren();
      for (let i = first; i < last; i++) {
        const row = this.renderRow(i);
        row.classList.add('row');
        if (i === this.active) row.classList.add('active');
        row.style.top = i * this.rowHeight + 'px';
        row.dataset.index = i;
        this.spacer.appendChild(row);
      }
    }
    setActive(index) {
      if (this.count === 0) return;
      this.active = Math.max(0, Math.min(this.count - 1, index));
      const top = this.active * this.rowHeight;
      const view = this.scroller.clientHeight;
      const offset = this.scroller.querySelector('.table-head') ? this.rowHeight : 0;
      if (top < this.scroller.scrollTop + offset) this.scroller.scrollTop = top - offset;
      else if (top + this.rowHeight > this.scroller.scrollTop + view) this.scroller.scrollTop = top + this.rowHeight - view;
      this.render();
    }
  }

  // ---- State -------------------------------------------------------------------------

  const meta = JSON.parse(document.querySelector('script[data-kind="meta"]').textContent);
  const view = {
    meta,
    index: [],          // per item: itemID, revisionID, description, category, unit, makeBuy, parts
    structure: null,
    parents: null,      // per node: [parent node, quantity]...
    marks: new Map(),   // itemID -> 'added' | 'changed'
    selected: -1,
    query: '',
    firstRender: null,
  };
  window.plintaryView = view;

  function itemLabel(node) {
    const row = view.index[node];
    return row ? row[0] : '?';
  }

  function markOf(node) {
    const row = view.index[node];
    return row ? view.marks.get(row[0]) : undefined;
  }

  function addMark(row, mark) {
    if (!mark) return;
    row.classList.add('mark-' + mark);
    row.appendChild(el('span', 'mark', mark));
  }

  function readChanges() {
    for (const change of meta.changes || []) {
      const step = change.path && change.path[0];
      if (!step || step.list !== 'items' || step.itemID === undefined) continue;
      const whole = change.path.length === 1;
      if (whole && change.change === 'removed') continue;
      const mark = whole && change.change === 'added' ? 'added' : 'changed';
      if (view.marks.get(step.itemID) !== 'added') view.marks.set(step.itemID, mark);
    }
  }

  function computeParents() {
    if (view.parents) return view.parents;
    const s = view.structure;
    const parents = Array.from({ length: view.index.length }, () => []);
    for (let node = 0; node + 1 < s.first.length; node++)
      for (let e = s.first[node]; e < s.first[node + 1]; e++) parents[s.child[e]].push([node, s.quantity[e]]);
    view.parents = parents;
    return parents;
  }

  // ---- The product tree --------------------------------------------------------------

  const tree = { rows: [], expanded: new Set(), list: null };

  function unplacedNodes() {
    const s = view.structure;
    const reached = new Uint8Array(view.index.length);
    const stack = s.roots.slice();
    for (const root of stack) reached[root] = 1;
    while (stack.length) {
      const node = stack.pop();
      for (let e = s.first[node]; e < s.first[node + 1]; e++) {
        const child = s.child[e];
        if (!reached[child]) { reached[child] = 1; stack.push(child); }
      }
    }
    const unplaced = [];
    for (let node = 0; node < reached.length; node++) if (!reached[node]) unplaced.push(node);
    return unplaced;
  }

  // The rows in view: each expanded occurrence's children after it, depth first.
  function buildTreeRows() {
    const s = view.structure;
    const rows = [];
    const walk = (node, depth, quantity, extended, key, path) => {
      const hasChildren = s.first[node + 1] > s.first[node];
      const cycle = path.includes(node);
      const open = hasChildren && !cycle && tree.expanded.has(key);
      rows.push({ node, depth, quantity, extended, key, hasChildren: hasChildren && !cycle, open, cycle });
      if (!open) return;
      path.push(node);
      for (let e = s.first[node]; e < s.first[node + 1]; e++) {
        const q = s.quantity[e];
        walk(s.child[e], depth + 1, q, multiply(extended, parseDecimal(q)), key + '/' + e, path);
      }
      path.pop();
    };
    s.roots.forEach((root) => walk(root, 0, '', one, 'r' + root, []));
    if (tree.unplaced.length) {
      rows.push({ heading: 'Not in any tree (' + tree.unplaced.length + ')' });
      for (const node of tree.unplaced) rows.push({ node, depth: 0, quantity: '', extended: null, key: 'u' + node, hasChildren: false });
    }
    tree.rows = rows;
    tree.list.setCount(rows.length);
  }

  function renderTreeRow(i) {
    const row = tree.rows[i];
    const node = el('div', 'tree-row');
    node.setAttribute('role', 'treeitem');
    if (row.heading) {
      node.appendChild(el('span', 'heading', row.heading));
      return node;
    }
    node.setAttribute('aria-level', row.depth + 1);
    if (row.hasChildren) node.setAttribute('aria-expanded', row.open ? 'true' : 'false');
    node.style.paddingLeft = row.depth * 16 + 'px';
    const toggle = el('span', 'toggle', row.hasChildren ? (row.open ? '\u25BE' : '\u25B8') : row.cycle ? '\u21BA' : '');
    if (row.hasChildren) toggle.addEventListener('click', (event) => { event.stopPropagation(); toggleTreeRow(i); });
    node.appendChild(toggle);
    const item = view.index[row.node];
    node.appendChild(el('span', 'id', item[0]));
    if (item[1]) node.appendChild(el('span', 'rev', item[1]));
    node.appendChild(el('span', 'desc', item[2]));
    const quantity = row.depth === 0 ? '' : '\u00D7' + row.quantity + ' = ' + (decimalText(row.extended) || '?');
    node.appendChild(el('span', 'qty', quantity));
    node.dataset.item = item[0];
    node.dataset.extended = decimalText(row.extended);
    addMark(node, markOf(row.node));
    node.addEventListener('click', () => { tree.list.setActive(i); selectItem(row.node); });
    return node;
  }

  function toggleTreeRow(i, open) {
    const row = tree.rows[i];
    if (!row || !row.hasChildren) return;
    const wanted = open === undefined ? !row.open : open;
    if (wanted) tree.expanded.add(row.key); else tree.expanded.delete(row.key);
    buildTreeRows();
  }

  function treeKeys(event) {
    const list = tree.list;
    const row = tree.rows[list.active];
    switch (event.key) {
      case 'ArrowDown': list.setActive(list.active + 1); break;
      case 'ArrowUp': list.setActive(list.active - 1); break;
      case 'Home': list.setActive(0); break;
      case 'End': list.setActive(list.count - 1); break;
      case 'ArrowRight': if (row && row.hasChildren && !row.open) toggleTreeRow(list.active, true); else list.setActive(list.active + 1); break;
      case 'ArrowLeft':
        if (row && row.open) toggleTreeRow(list.active, false);
        else if (row && row.depth > 0) {
          let parent = list.active - 1;
          while (parent > 0 && !(tree.rows[parent].depth < row.depth)) parent--;
          list.setActive(parent);
        }
        break;
      case 'Enter': case ' ': if (row && !row.heading) selectItem(row.node); break;
      default: return;
    }
    event.preventDefault();
  }

  // ---- Tables ------------------------------------------------------------------------

  const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

  function rowText(row) {
    return row.cells.filter((cell) => typeof cell === 'string').join('\n');
  }

  // columns: [{label, width, render?}], rows: [{cells, item, mark}]
  class Table {
    constructor(name, columns, rows) {
      this.name = name;
      this.columns = columns;
      this.rows = rows;
      this.shown = rows;
      this.sortColumn = -1;
      this.sortDescending = false;
      this.query = null;
    }
    mount(panel) {
      panel.replaceChildren();
      const tools = el('div', 'tools');
      tools.appendChild(button('Copy TSV', () => copyText(tableText(this.columns, this.shown, tsvField, '\t', '\n'))));
      tools.appendChild(button('Download CSV', () => download(this.name + '.csv',
        new Blob([tableText(this.columns, this.shown, csvField, ',', '\r\n')], { type: 'text/csv' }))));
      this.counter = el('span', 'count');
      tools.appendChild(this.counter);
      panel.appendChild(tools);
      const scroller = el('div', 'scroller table');
      scroller.tabIndex = 0;
      scroller.setAttribute('role', 'grid');
      scroller.setAttribute('aria-label', this.name);
      this.head = el('div', 'table-head');
      this.head.setAttribute('role', 'row');
      const width = this.columns.reduce((sum, c) => sum + c.width, 0);
      this.head.style.width = width + 'px';
      this.columns.forEach((column, i) => {
        const head = button(column.label, () => this.sortBy(i));
        head.style.width = column.width + 'px';
        head.setAttribute('role', 'columnheader');
        if (i === this.sortColumn) head.setAttribute('aria-sort', this.sortDescending ? 'descending' : 'ascending');
        this.head.appendChild(head);
      });
      scroller.appendChild(this.head);
      this.list = new VirtualList(scroller, 24, (i) => this.renderRow(i));
      this.list.spacer.style.width = width + 'px';
      scroller.addEventListener('keydown', (event) => this.keys(event));
      panel.appendChild(scroller);
      this.filter(view.query, true);
    }
    renderRow(i) {
      const row = this.shown[i];
      const node = el('div');
      node.setAttribute('role', 'row');
      row.cells.forEach((cell, c) => {
        const column = this.columns[c];
        const span = column.render ? column.render(cell, row) : el('span', null, cell);
        span.style.width = column.width + 'px';
        span.title = typeof cell === 'string' ? cell : '';
        node.appendChild(span);
      });
      addMark(node, row.mark);
      node.addEventListener('click', () => { this.list.setActive(i); this.choose(row); });
      return node;
    }
    choose(row) {
      if (row.item !== undefined && row.item >= 0) selectItem(row.item);
    }
    keys(event) {
      const list = this.list;
      switch (event.key) {
        case 'ArrowDown': list.setActive(list.active + 1); break;
        case 'ArrowUp': list.setActive(list.active - 1); break;
        case 'PageDown': list.setActive(list.active + 20); break;
        case 'PageUp': list.setActive(list.active - 20); break;
        case 'Home': list.setActive(0); break;
        case 'End': list.setActive(list.count - 1); break;
        case 'Enter': if (this.shown[list.active]) this.choose(this.shown[list.active]); break;
        default: return;
      }
      event.preventDefault();
    }
    sortBy(column) {
      this.sortDescending = this.sortColumn === column ? !this.sortDescending : false;
      this.sortColumn = column;
      const sign = this.sortDescending ? -1 : 1;
      this.rows = this.rows.slice().sort((a, b) => sign * collator.compare(String(a.cells[column]), String(b.cells[column])));
      Array.from(this.head.children).forEach((head, i) => {
        if (i === column) head.setAttribute('aria-sort', this.sortDescending ? 'descending' : 'ascending');
        else head.removeAttribute('aria-sort');
      });
      this.filter(view.query, true);
    }
    filter(query, force) {
      if (!force && query === this.query) return;
      this.query = query;
      const wanted = query.toLowerCase();
      this.shown = wanted ? this.rows.filter((row) => rowText(row).toLowerCase().includes(wanted)) : this.rows;
      const rows = this.rows.length === 1 ? ' row' : ' rows';
      this.counter.textContent = this.shown.length === this.rows.length
        ? this.rows.length + rows : this.shown.length + ' of ' + this.rows.length + rows;
      this.list.active = -1;
      this.list.setCount(this.shown.length);
    }
  }

  function itemsTable() {
    const rows = view.index.map((item, node) => ({
      cells: [item[0], item[1], item[2], item[3], item[4], item[5], item[6].split('\n').join(', ')],
      item: node,
      mark: view.marks.get(item[0]),
    }));
    return new Table('items', [
      { label: 'itemID', width: 140 }, { label: 'revisionID', width: 80 }, { label: 'description', width: 260 },
      { label: 'category', width: 110 }, { label: 'unit', width: 70 }, { label: 'makeBuy', width: 80 },
      { label: 'manufacturer parts', width: 200 },
    ], rows);
  }

  // The tables of the elements inside items, built from every item block in one pass.
  const elementKinds = [
    { key: 'bom', name: 'bill-of-material lines', list: 'billOfMaterial' },
    { key: 'manufacturers', name: 'manufacturers', list: 'approvedManufacturerList' },
    { key: 'alternates', name: 'alternate identifiers', list: 'alternateIdentifiers' },
    { key: 'attachments', name: 'attachments', list: 'attachments' },
    { key: 'attributes', name: 'attributes', list: 'otherAttributes' },
  ];
  const elementTables = new Map();

  function attributeKeys(element) {
    return Object.keys(element).filter((key) => typeof element[key] === 'string');
  }

  // The elements of the wanted kind anywhere below the element (an attachment of a line,
  // the alternate identifiers of a manufacturer part).
  function collectElements(element, owner, node, wanted, found) {
    for (const kind of elementKinds) {
      const list = element[kind.list];
      if (!Array.isArray(list)) continue;
      for (const child of list) {
        if (kind.key === wanted && wanted === 'attributes') {
          for (const attribute of child.attributes || []) found.push({ owner, node, group: child, element: attribute });
        } else if (kind.key === wanted) {
          found.push({ owner, node, element: child });
        }
        collectElements(child, owner, node, wanted, found);
      }
    }
  }

  function fileCell(attachment) {
    const entry = attachment.universalResourceID;
    const file = (meta.files || []).find((f) => f.entry === entry);
    if (!file) return '';
    if (file.block !== null && file.block !== undefined) return { embedded: file, name: attachment.fileName || entry };
    return 'plintary extract ' + shellWord(meta.name) + ' ' + shellWord(entry);
  }

  function shellWord(text) {
    return /^[\w.\/@%+=:,-]+$/.test(text) ? text : "'" + text.replace(/'/g, "'\\''") + "'";
  }

  function renderFile(cell) {
    if (cell && cell.embedded) {
      const span = el('span', 'files');
      span.appendChild(button('Download ' + cell.embedded.size + ' B', async (event) => {
        event.stopPropagation();
        const bytes = await decodeBlock('file', cell.embedded.block);
        download(cell.name.split(/[\\/]/).pop() || 'file', new Blob([bytes], { type: 'application/octet-stream' }));
      }));
      return span;
    }
    return el('span', null, cell ? cell : '');
  }

  function makeElementTable(kind, found) {
    const first = found[0] ? found[0].element : {};
    const keys = attributeKeys(first);
    const groupKeys = kind.key === 'attributes' && found[0] ? attributeKeys(found[0].group) : [];
    const columns = [{ label: 'itemID', width: 140 }]
      .concat(groupKeys.map((key) => ({ label: key, width: 120 })))
      .concat(keys.map((key) => ({ label: key, width: 130 })));
    if (kind.key === 'attachments') columns.push({ label: 'file', width: 300, render: renderFile });
    const rows = found.map((entry) => {
      const cells = [entry.owner].concat(groupKeys.map((key) => entry.group[key] || ''),
        keys.map((key) => (entry.element[key] === undefined ? '' : entry.element[key])));
      if (kind.key === 'attachments') cells.push(fileCell(entry.element));
      const mark = entry.node >= 0 ? markOf(entry.node) : undefined;
      return { cells, item: entry.node, mark };
    });
    return new Table(kind.name, columns, rows);
  }

  // One kind's table, from every item block in turn: only its rows stay, so that the
  // blocks of a large package need not all be held at once.
  async function elementTable(kind, progress) {
    if (elementTables.has(kind.key)) return elementTables.get(kind.key);
    const found = [];
    collectElements(meta.package, '(package)', -1, kind.key, found);
    const per = meta.itemsPerBlock;
    const blocks = (blockNodes.items || []).length;
    for (let b = 0; b < blocks; b++) {
      progress(b, blocks);
      const items = await decodeBlock('items', b);
      items.forEach((item, i) => collectElements(item, item.itemID, b * per + i, kind.key, found));
    }
    const table = makeElementTable(kind, found);
    elementTables.set(kind.key, table);
    return table;
  }

  // The whole tree as read gives it, for whoever wants the data itself.
  view.fullData = async function () {
    const data = JSON.parse(JSON.stringify(meta.package));
    if (Array.isArray(data.items)) {
      const blocks = (blockNodes.items || []).length;
      for (let b = 0; b < blocks; b++) data.items.push(...(await decodeBlock('items', b)));
    }
    return data;
  };

  // ---- Panels ------------------------------------------------------------------------

  const panels = [];
  let panel;
  let currentTable = null;

  function showTab(index) {
    panels.forEach((p, i) => p.tab.setAttribute('aria-selected', i === index ? 'true' : 'false'));
    currentTable = null;
    panels[index].show();
  }

  function tableTab(label, make) {
    return {
      label,
      show: async () => {
        panel.replaceChildren(el('p', 'note', 'Decoding\u2026'));
        const table = await make((done, all) => {
          panel.firstChild.textContent = 'Decoding ' + done + ' of ' + all + ' blocks\u2026';
        });
        currentTable = table;
        table.mount(panel);
      },
    };
  }

  let items = null;
  const tabs = [
    tableTab('Items', async () => items || (items = itemsTable())),
  ].concat(elementKinds.map((kind) => tableTab(kind.name[0].toUpperCase() + kind.name.slice(1),
    (progress) => elementTable(kind, progress))));

  function findingItem(location) {
    const match = /^PackageData\/Items\/Item\[(\d+)\]/.exec(location);
    return match ? Number(match[1]) - 1 : -1;
  }

  tabs.push(tableTab('Validation (' + meta.findings.length + ')', async () => new Table('findings',
    [{ label: 'severity', width: 80, render: (cell) => el('span', 'sev-' + cell, cell) },
      { label: 'location', width: 360 }, { label: 'message', width: 420 }],
    meta.findings.map((f) => ({ cells: [f.severity, f.location, f.message], item: findingItem(f.location) })))));

  function stepText(step) {
    return Object.keys(step).filter((k) => k !== 'list').map((k) => k + ' ' + step[k]).join(' ');
  }
  function valueText(value) {
    if (value === undefined || value === null) return '';
    return typeof value === 'string' ? value : JSON.stringify(value);
  }

  if (meta.changes) {
    const byId = new Map(view.index.map((item, node) => [item[0], node]));
    tabs.push(tableTab('Changes (' + meta.changes.length + ')', async () => new Table('changes',
      [{ label: 'change', width: 80 }, { label: 'element', width: 320 }, { label: 'attribute', width: 140 },
        { label: 'old', width: 160 }, { label: 'new', width: 160 }],
      meta.changes.map((c) => {
        const step = c.path && c.path[0];
        const node = step && step.list === 'items' && byId.has(step.itemID) ? byId.get(step.itemID) : -1;
        const whole = c.element !== undefined;
        return {
          cells: [c.change, (c.path || []).map((s) => s.list + ' ' + stepText(s)).join(' \u203A ') || 'package',
            c.attribute || '', whole && c.change === 'removed' ? 'present' : valueText(c.old),
            whole && c.change === 'added' ? 'present' : valueText(c.new)],
          item: c.change === 'removed' && c.path.length === 1 ? -1 : node,
          mark: c.change === 'added' ? 'added' : c.change === 'changed' ? 'changed' : undefined,
        };
      }))));
    tabs.push(tableTab('Totals changed (' + meta.totals.length + ')', async () => new Table('totals',
      [{ label: 'change', width: 80 }, { label: 'root', width: 160 }, { label: 'itemID', width: 160 },
        { label: 'old', width: 100 }, { label: 'new', width: 100 }],
      meta.totals.map((t) => ({
        cells: [t.change, t.root || '', t.itemID || '', valueText(t.old), valueText(t.new)],
        item: byId.has(t.itemID) ? byId.get(t.itemID) : -1,
      })))));
  }

  tabs.push({ label: 'Page', show: showPage });

  function keyValueTable(pairs) {
    const table = el('table');
    for (const [key, value] of pairs) {
      const tr = el('tr');
      tr.appendChild(el('th', null, key));
      tr.appendChild(el('td', null, value));
      table.appendChild(tr);
    }
    return table;
  }

  async function showPage() {
    const page = el('div', 'page');
    const summary = meta.summary;
    if (meta.thumbnail !== null && meta.thumbnail !== undefined) {
      const bytes = await decodeBlock('file', meta.thumbnail);
      const image = el('img');
      image.alt = 'The ePlot page';
      image.src = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      page.appendChild(image);
    }
    page.appendChild(el('h3', null, 'Package data'));
    page.appendChild(keyValueTable(attributeKeys(meta.package).map((k) => [k, meta.package[k]])));
    if (summary) {
      page.appendChild(el('h3', null, 'Header'));
      page.appendChild(el('p', null, summary.header === null ? 'none' : summary.header));
      page.appendChild(el('h3', null, 'Properties'));
      page.appendChild(keyValueTable((summary.properties || []).map((p) => [p.name, p.value])));
      page.appendChild(el('h3', null, 'Sections'));
      for (const section of summary.sections || []) {
        page.appendChild(el('p', null, (section.title || section.name) + ' \u2014 ' + (section.type || '')));
        page.appendChild(keyValueTable((section.resources || []).map((r) => [r.role || '', (r.mime || '') + '  ' + (r.href || '')])));
      }
    } else {
      page.appendChild(el('p', 'note', 'An EDM JSON document: no manifest.'));
    }
    page.appendChild(el('h3', null, 'Stored files'));
    page.appendChild(keyValueTable((meta.files || []).map((f) => [f.entry, f.size + ' bytes' +
      (f.block === null ? ' \u2014 not embedded: plintary extract ' + shellWord(meta.name) + ' ' + shellWord(f.entry) : ' \u2014 embedded')])));
    panel.replaceChildren(page);
  }

  // ---- The selected item -------------------------------------------------------------

  const detail = el('div', 'detail');
  detail.appendChild(el('p', 'empty', 'Select an item in the tree or a table.'));

  function itemLink(node) {
    return button(itemLabel(node), () => selectItem(node), 'link');
  }

  function elementSection(title, elements) {
    const section = el('div');
    section.appendChild(el('h3', null, title + ' (' + elements.length + ')'));
    elements.forEach((element, i) => {
      section.appendChild(keyValueTable(attributeKeys(element).map((k) => [k, element[k]])));
      for (const kind of elementKinds) {
        if (Array.isArray(element[kind.list]) && element[kind.list].length)
          section.appendChild(elementSection(title + ' ' + (i + 1) + ': ' + kind.name, element[kind.list]));
      }
    });
    return section;
  }

  async function selectItem(node) {
    view.selected = node;
    const s = view.structure;
    const item = view.index[node];
    detail.replaceChildren(el('h2', null, 'Selected item'));
    const title = el('h3', null, item[0] + (item[1] ? ' rev ' + item[1] : ''));
    addMark(title, markOf(node));
    detail.appendChild(title);
    detail.appendChild(el('p', null, item[2]));
    const used = computeParents()[node];
    detail.appendChild(el('h3', null, 'Where used (' + used.length + ')'));
    for (const [parent, quantity] of used) {
      const line = el('div');
      line.appendChild(itemLink(parent));
      line.appendChild(document.createTextNode(' \u00D7' + quantity));
      detail.appendChild(line);
    }
    const children = s.first[node + 1] - s.first[node];
    detail.appendChild(el('h3', null, 'Contains (' + children + ')'));
    for (let e = s.first[node]; e < s.first[node + 1]; e++) {
      const line = el('div');
      line.appendChild(itemLink(s.child[e]));
      line.appendChild(document.createTextNode(' \u00D7' + s.quantity[e]));
      detail.appendChild(line);
    }
    const per = meta.itemsPerBlock;
    const full = (await itemBlock(Math.floor(node / per)))[node % per];
    if (view.selected !== node) return;
    detail.appendChild(elementSection('Item', [full]));
  }

  // ---- Start -------------------------------------------------------------------------

  function layout() {
    const bar = el('header', 'bar');
    bar.appendChild(el('h1', null, meta.name));
    if (meta.against) bar.appendChild(el('span', 'against', 'changes against ' + meta.against));
    const search = el('input');
    search.type = 'search';
    search.id = 'search';
    search.placeholder = 'Search itemID, description, manufacturer part\u2026  ( / )';
    search.setAttribute('aria-label', 'Search');
    let timer = 0;
    search.addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(() => {
        view.query = search.value.trim();
        if (currentTable) currentTable.filter(view.query);
        else if (view.query) showTab(0);
      }, 120);
    });
    bar.appendChild(search);
    const status = el('span', 'status');
    bar.appendChild(status);
    document.addEventListener('keydown', (event) => {
      if (event.key === '/' && document.activeElement !== search) { event.preventDefault(); search.focus(); }
    });

    const main = el('main', 'layout');
    const treePane = el('section');
    treePane.setAttribute('aria-label', 'Product tree');
    treePane.appendChild(el('h2', null, 'Product tree'));
    const treeScroller = el('div', 'scroller tree');
    treeScroller.id = 'tree';
    treeScroller.tabIndex = 0;
    treeScroller.setAttribute('role', 'tree');
    treeScroller.addEventListener('keydown', treeKeys);
    treePane.appendChild(treeScroller);
    tree.list = new VirtualList(treeScroller, 24, renderTreeRow);

    const mainPane = el('section');
    const tabBar = el('nav', 'tabs');
    tabBar.setAttribute('role', 'tablist');
    panel = el('div', 'panel');
    panel.id = 'panel';
    tabs.forEach((tab, i) => {
      tab.tab = button(tab.label, () => showTab(i));
      tab.tab.setAttribute('role', 'tab');
      tabBar.appendChild(tab.tab);
      panels.push(tab);
    });
    mainPane.appendChild(tabBar);
    mainPane.appendChild(panel);

    const detailPane = el('aside');
    detailPane.setAttribute('aria-label', 'Selected item');
    detailPane.appendChild(detail);
    main.append(treePane, mainPane, detailPane);
    document.body.prepend(bar, main);
    return status;
  }

  async function start() {
    const status = layout();
    const indexBlocks = (blockNodes.index || []).length;
    const [structure, ...indexParts] = await Promise.all([decodeBlock('structure', 0)]
      .concat(Array.from({ length: indexBlocks }, (_, b) => decodeBlock('index', b))));
    view.structure = structure;
    view.index = [].concat(...indexParts);
    readChanges();
    tree.unplaced = unplacedNodes();
    if (structure.roots.length <= 50) for (const root of structure.roots) tree.expanded.add('r' + root);
    buildTreeRows();
    showTab(0);
    view.firstRender = performance.now();
    status.textContent = view.index.length + ' items \u00B7 ' + structure.roots.length + ' roots \u00B7 ' +
      meta.findings.length + ' findings';
    document.body.dataset.ready = 'true';
  }

  view.ready = start().catch((failure) => {
    document.body.dataset.ready = 'failed';
    document.body.appendChild(el('p', 'note', 'The page could not be shown: ' + failure));
    throw failure;
  });
})();
