// Writes the window's first look as static markup, for the page to show before its WebAssembly
// has started: the self-contained build's own script runs here, under node, against a small
// stand-in for the document, and the controls it made are written out as HTML. So the markup is
// exactly what web/page.js makes, never a second copy of it. ROOT.css takes the properties that
// the script set on the document's root (the window's size), for the page's styles to have them
// before the script has run. The names of the core's values that web/page.js uses are checked
// against those the core gives it: a name the core no longer gives fails the build.
//   node skeleton.js timercalc.js page.js OUT.html ROOT.css
'use strict';
const fs = require('fs');
const vm = require('vm');

// Properties that the page sets and HTML keeps as attributes.
const ATTRIBUTES = {
  id: 'id', className: 'class', type: 'type', maxLength: 'maxlength', inputMode: 'inputmode',
  autocomplete: 'autocomplete', width: 'width', height: 'height',
};
const FLAGS = {readOnly: 'readonly', disabled: 'disabled', checked: 'checked', hidden: 'hidden'};
const VOID = new Set(['input', 'wbr']);

function escape(text) {
  return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;');
}

class Style {
  constructor() { this.props = new Map(); }
  setProperty(name, value) {
    if (value === '') this.props.delete(name);
    else this.props.set(name, String(value));
  }
  toString() { return [...this.props].map(([k, v]) => `${k}: ${v}`).join('; '); }
}
// camelCase assignments (el.style.fontSize = ...) as CSS properties
const styleHandler = {
  set(target, key, value) {
    target.setProperty(key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase()), value);
    return true;
  },
  get(target, key) {
    if (key in target) return typeof target[key] === 'function' ? target[key].bind(target) : target[key];
    return target.props.get(key.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())) || '';
  },
};

class Element {
  constructor(tag) {
    this.tagName = tag.toUpperCase();
    this.localName = tag;
    this.children = [];
    this.text = null;
    this.values = {};
    this.dataset = {};
    this.attributes = new Map();
    this.style = new Proxy(new Style(), styleHandler);
    this.value = '';
    this.spellcheck = true;
    const classes = new Set();
    const self = this;
    this.classList = {
      add: (c) => { classes.add(c); self.values.className = [...classes].join(' '); },
      toggle: (c, on) => {
        if (on === undefined ? !classes.has(c) : on) classes.add(c); else classes.delete(c);
        self.values.className = [...classes].join(' ');
      },
    };
    Object.defineProperty(this, 'className', {
      get: () => this.values.className || '',
      set: (v) => { classes.clear(); String(v).split(' ').filter(Boolean).forEach((c) => classes.add(c));
        this.values.className = v; },
    });
  }
  appendChild(c) {
    if (c.parentNode) c.parentNode.children.splice(c.parentNode.children.indexOf(c), 1);
    this.children.push(c);
    c.parentNode = this;
    return c;
  }
  get parentElement() { return this.parentNode || null; }
  setAttribute(name, value) { this.attributes.set(name, String(value)); }
  getAttribute(name) { return this.attributes.has(name) ? this.attributes.get(name) : null; }
  removeAttribute(name) { this.attributes.delete(name); }
  replaceChildren(...c) { this.children = c; }
  addEventListener() {}
  querySelector() { return new Element('div'); }
  setSelectionRange() {}
  getContext() { return {putImageData() {}}; }
  toDataURL() { return 'data:,'; }
  get textContent() { return this.text === null ? this.children.map((c) => c.textContent).join('') : this.text; }
  set textContent(t) { this.text = String(t); this.children = []; }
  html() {
    let a = '';
    for (const [k, name] of Object.entries(ATTRIBUTES))
      if (this[k] !== undefined && this[k] !== '' && !(k === 'maxLength' && this[k] <= 0))
        a += ` ${name}="${escape(this[k])}"`;
    for (const [k, name] of Object.entries(FLAGS)) if (this[k]) a += ` ${name}`;
    if (this.spellcheck === false) a += ' spellcheck="false"';
    for (const [k, v] of this.attributes) a += ` ${k}="${escape(v)}"`;
    for (const [k, v] of Object.entries(this.dataset))
      a += ` data-${k.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())}="${escape(v)}"`;
    const style = this.style.toString();
    if (style) a += ` style="${escape(style)}"`;
    if (this.localName === 'input') {
      if (this.type === 'text') a += ` value="${escape(this.value)}"`;
      return `<input${a}>`;
    }
    if (VOID.has(this.localName)) return `<${this.localName}${a}>`;
    const inner = this.text !== null ? escape(this.text) : this.children.map((c) => c.html()).join('');
    return `<${this.localName}${a}>${inner}</${this.localName}>`;
  }
}
for (const k of [...Object.keys(ATTRIBUTES), ...Object.keys(FLAGS)]) {
  if (k === 'className') continue;
  Object.defineProperty(Element.prototype, k, {
    get() { return this.values[k]; },
    set(v) { this.values[k] = v; },
  });
}

const byId = new Map();
const document = {
  readyState: 'complete', title: '',
  createElement: (tag) => new Element(tag),
  getElementById: (id) => {
    if (!byId.has(id)) { const e = new Element('div'); e.id = id; byId.set(id, e); }
    return byId.get(id);
  },
  querySelector: () => null,
  addEventListener() {},
  head: new Element('head'),
  // wider than any window, which so is drawn at its own size
  documentElement: {clientWidth: 1 << 16, clientHeight: 1 << 16, style: new Style()},
  get activeElement() { return null; },
};

document.getElementById('page').appendChild(document.getElementById('window'));

const [script, pageScript, output, rootOutput] = process.argv.slice(2);
// the stack alone: node would print the whole one-line script with it
process.on('uncaughtException', (e) => {
  console.error('skeleton.js: ' + e.stack);
  process.exit(1);
});
const context = {
  document, console, performance, WebAssembly, TextDecoder, TextEncoder, atob, URL,
  setTimeout, clearTimeout, setInterval, clearInterval, Promise, Uint8Array, Uint8ClampedArray,
  navigator: {}, screen: {width: 1920, height: 1080},
  getComputedStyle: () => ({position: 'absolute'}),
  ImageData: function ImageData() {},
  ResizeObserver: function ResizeObserver() { this.observe = () => {}; },
  addEventListener() {},
};
context.window = context;
vm.createContext(context);
vm.runInContext(fs.readFileSync(script, 'utf8'), context, {filename: script});

// Every KIND.x, COLOUR.x and SYNTAX.x in web/page.js names a value the core gives.
function checkNames() {
  const binding = context.TCPage.binding();
  const lists = {KIND: binding.kinds, COLOUR: binding.colours, SYNTAX: binding.syntaxes};
  const source = fs.readFileSync(pageScript, 'utf8');
  const missing = [];
  for (const [, list, name] of source.matchAll(/\b(KIND|COLOUR|SYNTAX)\.(\w+)/g))
    if (!lists[list].includes(name)) missing.push(`${list}.${name}`);
  if (missing.length) {
    console.error(`skeleton.js: ${pageScript} names what the core does not give: ` +
                  [...new Set(missing)].join(', '));
    process.exit(1);
  }
}

// Done once the window has started and its timers have put the first code text.
const area = document.getElementById('window');
const started = Date.now();
(function wait() {
  const code = area.children.find((c) => c.dataset && c.dataset.name === 'CodeBox');
  if (area.dataset.ready && code && code.value.includes('|') && byId.get('page').hidden === false) {
    setTimeout(() => {
      checkNames();
      // through temporary files, so a failed run leaves nothing that the build takes as done
      fs.writeFileSync(output + '.tmp', area.children.map((c) => c.html()).join('\n') + '\n');
      fs.writeFileSync(rootOutput + '.tmp', `:root { ${document.documentElement.style}; }\n`);
      fs.renameSync(output + '.tmp', output);
      fs.renameSync(rootOutput + '.tmp', rootOutput);
      process.exit(0);
    }, 50);
    return;
  }
  if (Date.now() - started > 20000) {
    console.error('skeleton.js: the window did not start');
    process.exit(1);
  }
  setTimeout(wait, 10);
})();
