// The page's binding of the control models: one element per control at the window's own
// coordinates, typing handed to the entry models, the window's commands, message boxes, timers
// and downloads. web/app.cpp makes the calls into it; it calls back through the exported _tc_*.
var TCPage = (function () {
  'use strict';
  // What the core names its values by, the window's size and the font stacks (tc_page_bind).
  var binding = null;
  // The names of the core's control kinds, colours and entry syntaxes: KIND.label is 'label'.
  var KIND = {}, COLOUR = {}, SYNTAX = {};

  var views = [];       // by control id: {kind, box, input, caption, rows, lines, focus, about}
  var area = null;      // the window's area, at the window's size
  var timers = {};
  var commands = false; // the window takes the open and write commands
  var handing = -1;     // the entry whose edit is being handed to its model
  var dialogs = [];     // messages waiting for the one on show
  var menu = null;
  var menuReturn = null;    // where the focus goes back when the menu closes
  var descriptions = null;  // the hidden texts that describe controls
  var captions = ['', ''];  // of the open and the write command's messages
  var inputLimit = 0;       // the longest file the core reads
  var chartDue = false;     // a redraw of the day chart is on its way
  var chartText = '';       // the SVG the chart shows
  var chartNarrowed = false; // the chart was made narrower to fit beside the window
  var chartClock = null;    // moves the chart's line of the time of day along while it is open
  var table = [];           // the window commands, as the core describes them (tc_page_ready)
  var writing = null;       // the write into firmware the core is running (handIn)

  function $(id) { return document.getElementById(id); }

  function namesOf(list) {
    var names = {};
    list.forEach(function (n) { names[n] = n; });
    return names;
  }

  // Before the first control. The window's size reaches page.css as --window-width and
  // --window-height.
  function bind(b) {
    binding = b;
    KIND = namesOf(b.kinds);
    COLOUR = namesOf(b.colours);
    SYNTAX = namesOf(b.syntaxes);
    var root = document.documentElement.style;
    root.setProperty('--window-width', b.window.width + 'px');
    root.setProperty('--window-height', b.window.height + 'px');
  }

  function faceOf(font) {
    var faces = binding.fonts.faces;
    return faces[font] || faces[binding.fonts.default];
  }

  function withString(text, f) {
    var size = lengthBytesUTF8(text) + 1, ptr = _malloc(size);
    try {
      stringToUTF8(text, ptr, size);
      return f(ptr);
    } finally {
      _free(ptr);
    }
  }

  function place(el, left, top, width, height) {
    el.style.left = left + 'px';
    el.style.top = top + 'px';
    if (width !== null) el.style.width = width + 'px';
    if (height !== null) el.style.height = height + 'px';
  }

  // The narrow layout (page.css) lets the controls flow: the window is neither scaled nor sized.
  function narrow() { return !!area && getComputedStyle(area).position === 'static'; }

  function fitToScreen() {
    if (!area) return;
    var size = binding.window;
    var scale = narrow() ? 1 : Math.min(1, document.documentElement.clientWidth / size.width);
    area.style.transform = scale < 1 ? 'scale(' + scale + ')' : '';
    area.parentNode.style.height = narrow() ? '' : Math.ceil(size.height * scale) + 'px';
  }

  // For the narrow layout: a control's row in its parent (controls whose middles are within a few
  // pixels of each other share one) and its place in reading order.
  function rowOf(parent, top, height) {
    var middle = top + height / 2, rows = parent.rows;
    for (var i = 0; i < rows.length; i++)
      if (Math.abs(rows[i] - middle) <= 4) return rows[i];
    rows.push(middle);
    return middle;
  }

  // A tap puts the caret where the finger lands, which is rarely where the user means to type:
  // on touch the whole text is selected, so that typing replaces it.
  function selectOnTap(input) {
    var touched = false;
    input.addEventListener('pointerdown', function (e) { touched = e.pointerType !== 'mouse'; });
    // after the tap's compatibility mouse events, which place the caret
    input.addEventListener('click', function () {
      if (touched && document.activeElement === input) input.setSelectionRange(0, input.value.length);
      touched = false;
    });
  }

  // The code text for the narrow layout, broken only after its "|" separators. Every key changes
  // it, so the pieces already there take the new text in place, and only while that layout shows
  // them: page.css hides them outside NARROW (a phone, or any touch screen), and they are brought
  // up to date when it applies. The same query as page.css's.
  var NARROW = '(max-width: 699.98px), (pointer: coarse)';
  var narrowLayout = null;  // no media queries (web/tools/skeleton.js): always shown

  function linesShown() { return !narrowLayout || narrowLayout.matches; }

  function showCodeLines(v) {
    var box = v.lines, parts = v.input.value.split('|');
    if (!v.pieces || v.pieces.length !== parts.length) {
      v.pieces = [];
      box.replaceChildren();
      parts.forEach(function (part, i) {
        if (i > 0) box.appendChild(document.createElement('wbr'));
        v.pieces.push(box.appendChild(document.createElement('span')));
      });
    }
    parts.forEach(function (part, i) {
      var piece = i < parts.length - 1 ? part + '|' : part;
      if (v.pieces[i].textContent !== piece) v.pieces[i].textContent = piece;
    });
  }

  // The pieces collapse the code's double spaces when the browser copies what it drew: the code
  // text itself goes to the clipboard, as much of it as is selected.
  function copyCode(v, e) {
    var sel = window.getSelection(), box = v.lines;
    if (!sel || !sel.rangeCount || !e.clipboardData) return;
    var r = sel.getRangeAt(0);
    if (!box.contains(r.startContainer) || !box.contains(r.endContainer)) return;
    var text = r.toString();  // the text nodes' own characters, not as drawn
    if (!text) return;
    e.clipboardData.setData('text/plain', text);
    e.preventDefault();
  }

  function layoutChanged(e) {
    if (e.type !== 'beforeprint' && !linesShown()) return;
    views.forEach(function (v) { if (v && v.lines) showCodeLines(v); });
  }

  // A control as the core describes it (web/app.cpp): its id, parent's id, kind, name, rectangle,
  // font and colour, and what its kind adds (maxLength and syntax, readOnly, align and autoSize,
  // wordWrap).
  function make(c) {
    var id = c.id, kind = c.kind, fontPx = c.fontPx;
    var v = {kind: kind, box: null, input: null, caption: null, rows: [], lines: null};
    views[id] = v;
    var el;
    if (kind === KIND.window) {
      // the markup shown while the WebAssembly was starting (web/tools/skeleton.js) makes way
      area = $('window');
      area.replaceChildren();
      area.removeAttribute('inert');
      v.box = area;
      area.style.fontFamily = faceOf(c.font);
      area.style.fontSize = fontPx + 'px';
      window.addEventListener('resize', fitToScreen);
      fitToScreen();
      return;
    }
    switch (kind) {
      case KIND.group:
        el = document.createElement('div');
        el.className = 'group';
        v.caption = document.createElement('span');
        v.caption.className = 'caption';
        v.caption.setAttribute('aria-hidden', 'true');  // the group's name says it
        var frame = document.createElement('div');
        frame.className = 'frame';
        frame.style.top = Math.floor(fontPx / 2) + 'px';
        el.appendChild(frame);
        el.appendChild(v.caption);
        break;
      case KIND.label:
        el = document.createElement('div');
        el.className = 'label' + (c.autoSize ? ' auto' : '');
        el.style.textAlign = c.align;  // the core's names are CSS's
        v.caption = el;
        // The entries' names and descriptions say it: read on its own, out of place.
        if (c.hidden) el.setAttribute('aria-hidden', 'true');
        break;
      case KIND.edit:
      case KIND.number:
        el = document.createElement('input');
        el.type = 'text';
        el.className = kind === KIND.edit ? 'edit code' : 'edit';
        el.autocomplete = 'off';
        el.spellcheck = false;
        v.input = el;
        if (kind === KIND.number) {
          el.maxLength = c.maxLength;
          // a signed or hexadecimal entry needs a keyboard with "-", "$" and "x"
          el.inputMode = c.syntax === SYNTAX.digits ? 'numeric' : 'text';
          el.addEventListener('input', function () { handEdit(id); });
          selectOnTap(el);
        } else {
          el.readOnly = c.readOnly;
          var caret = function () { tellCaret(id); };
          el.addEventListener('select', caret);
          el.addEventListener('keyup', caret);
          el.addEventListener('mouseup', caret);
        }
        break;
      case KIND.check:
        el = document.createElement('label');
        el.className = 'check';
        v.input = document.createElement('input');
        v.input.type = 'checkbox';
        v.caption = document.createElement('span');
        v.caption.setAttribute('aria-hidden', 'true');  // the box's name says it
        el.appendChild(v.input);
        el.appendChild(v.caption);
        // The browser has ticked or unticked the box; the model toggles, and its state is shown.
        v.input.addEventListener('click', function () { _tc_user_click(id); });
        break;
      case KIND.button:
        el = document.createElement('button');
        el.type = 'button';
        el.className = 'button' + (c.wordWrap ? ' wrap' : '');
        v.caption = el;
        el.addEventListener('click', function () { _tc_user_click(id); });
        break;
      case KIND.image:
        el = document.createElement('canvas');
        el.className = 'picture';
        el.width = c.width;
        el.height = c.height;
        break;
      default:
        el = document.createElement('div');
    }
    v.box = el;
    el.id = 'c' + id;
    if (c.name) el.dataset.name = c.name;  // the model's name, for finding a control
    el.style.fontFamily = faceOf(c.font);
    el.style.fontSize = fontPx + 'px';
    if (c.bold) {
      el.style.fontWeight = 'bold';
      el.classList.add('heading');
    }
    // a class, not an inline colour, so that a disabled entry still greys
    if (c.colour === COLOUR.window) el.classList.add('window-colour');
    var sized = !(kind === KIND.label && c.autoSize);
    place(el, c.left, c.top, sized ? c.width : null, sized ? c.height : null);
    var owner = views[c.parent] || views[0];
    var row = rowOf(owner, c.top, c.height);
    el.style.setProperty('--row', String(Math.round(row) + 2));
    el.style.setProperty('--order', String(Math.round(row) * 1000 + c.left));
    owner.box.appendChild(el);
    if (kind === KIND.edit) {
      v.lines = document.createElement('div');
      v.lines.className = 'code-lines';
      // the code box, visually hidden, still says the code with its name
      v.lines.setAttribute('aria-hidden', 'true');
      v.lines.addEventListener('copy', function (e) { copyCode(v, e); });
      v.lines.style.setProperty('--order', String(Math.round(row) * 1000 + c.left + 1));
      owner.box.appendChild(v.lines);
      if (!narrowLayout && window.matchMedia) {
        narrowLayout = window.matchMedia(NARROW);
        narrowLayout.addEventListener('change', layoutChanged);
        // paper may be narrower than the screen
        window.addEventListener('beforeprint', layoutChanged);
      }
    }
  }

  function show(id, text, caret, selection, enabled, visible, checked) {
    var v = views[id];
    if (!v) return;
    if (v.kind === KIND.window) {
      document.title = text;
      $('page').hidden = !visible;
      return;
    }
    // the core shows some controls several times a key, most often as they were
    if (v.visible !== visible) {
      v.visible = visible;
      v.box.style.visibility = visible ? '' : 'hidden';
      v.box.classList.toggle('off', !visible);
    }
    if (v.caption) v.caption.textContent = text;
    if (v.kind === KIND.group) v.caption.hidden = text === '';
    if (v.input) v.input.disabled = !enabled;
    else if (v.kind === KIND.button) v.box.disabled = !enabled;
    if (v.kind === KIND.check) v.input.checked = checked !== 0;
    if (v.kind === KIND.edit || v.kind === KIND.number) {
      var input = v.input, changed = input.value !== text;
      if (changed) input.value = text;
      if (changed && v.lines && linesShown()) showCodeLines(v);
      // What the model keeps, caret included: after the user's edit, and whenever it put a text.
      if (changed || handing === id) {
        // in UTF-16 units already, as the page counts
        if (document.activeElement === input || handing === id)
          input.setSelectionRange(caret, caret + selection);
      }
    }
  }

  // The words a screen reader says for a control, and its place when Tab walks the window.
  function speak(id, name, description, focus) {
    var v = views[id];
    if (!v || v.kind === KIND.window) return;
    var el = v.input || v.box;
    if (name) el.setAttribute('aria-label', name);
    else el.removeAttribute('aria-label');
    if (v.kind === KIND.group) v.box.setAttribute('role', 'group');
    if (v.kind === KIND.image) v.box.setAttribute('role', 'img');
    if (description) {
      if (!v.about) {
        if (!descriptions) {
          descriptions = document.createElement('div');
          descriptions.hidden = true;
          area.appendChild(descriptions);
        }
        v.about = document.createElement('span');
        v.about.id = 'about' + id;
        descriptions.appendChild(v.about);
      }
      v.about.textContent = description;
      el.setAttribute('aria-describedby', v.about.id);
    } else {
      el.removeAttribute('aria-describedby');
    }
    v.focus = focus;
  }

  // What the user's last action changed beyond the control, said once and politely. The same
  // words again are news again: a no-break space that comes and goes makes them a change.
  var statusAgain = false;
  function status(words) {
    statusAgain = !statusAgain;
    $('status').textContent = statusAgain ? words : words + '\u00a0';
  }

  // The order in which Tab reaches a container's controls, as the core gives it.
  function order(id, ids) { if (views[id]) views[id].order = ids; }

  // The first box has the focus at load as in the windows, its text selected as Tab leaves it,
  // so the first key typed is its value. Not on a touch screen, where a focused box brings up
  // the on-screen keyboard unasked, nor where the user has already gone elsewhere. (The
  // window's first look is written without a screen: no focus there.)
  function firstFocus(id) {
    var v = views[id];
    if (!v || !v.input || typeof matchMedia !== 'function') return;
    if (matchMedia('(pointer: coarse)').matches) return;
    if (document.activeElement && document.activeElement !== document.body) return;
    v.input.focus();
    v.input.select();
  }

  // Tab, and a screen reader reading the page, follow the order of the elements: in each
  // container the controls go in the core's order, and what is not a control (a frame, a
  // caption) before them all.
  function orderForFocus() {
    views.forEach(function (v) {
      if (!v || !v.order) return;
      var at = new Map();
      v.order.forEach(function (id, i) { at.set('c' + id, i); });
      var kids = Array.prototype.slice.call(v.box.children);
      var key = function (el) { return at.has(el.id) ? at.get(el.id) : -1; };
      kids.sort(function (a, b) { return key(a) - key(b) || 0; });
      kids.forEach(function (el) { v.box.appendChild(el); });
    });
  }

  function handEdit(id) {
    var input = views[id].input, text = input.value;
    var caret = input.selectionEnd;  // the core counts it again in its own units
    handing = id;
    try {
      withString(text, function (ptr) { _tc_user_edit(id, ptr, caret); });
    } finally {
      handing = -1;
    }
  }

  function tellCaret(id) {
    var input = views[id].input;
    _tc_user_caret(id, input.selectionStart);
  }

  function rgba(heap, ptr, width, height) {
    // 0xAARRGGBB words, little-endian: B G R A in memory.
    var n = width * height, out = new Uint8ClampedArray(n * 4);
    for (var i = 0; i < n; i++) {
      var p = ptr + i * 4;
      out[i * 4] = heap[p + 2];
      out[i * 4 + 1] = heap[p + 1];
      out[i * 4 + 2] = heap[p];
      out[i * 4 + 3] = heap[p + 3];
    }
    return out;
  }

  function picture(id, pixels, width, height) {
    var v = views[id];
    if (!v) return;
    v.box.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
  }

  function icon(pixels, width, height) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    var link = $('icon') || document.createElement('link');
    link.id = 'icon';
    link.rel = 'icon';
    link.type = 'image/png';
    link.href = canvas.toDataURL('image/png');
    document.head.appendChild(link);
  }

  function startTimer(id, ms) {
    timers[id] = setTimeout(function () {
      delete timers[id];
      _tc_timer_tick(id);
    }, ms);
  }

  function cancelTimer(id) {
    if (id in timers) clearTimeout(timers[id]);
    delete timers[id];
  }

  // Message boxes: modal, one at a time, in the order they were asked for.
  function message(text, caption) {
    if (writing) {  // said once the page knows what became of the file (finishWrite)
      writing.said.push({text: text, caption: caption});
      return;
    }
    if (!area) {  // the information box alone, with no window
      $('page').hidden = true;
      $('window').replaceChildren();
    }
    dialogs.push({text: text, caption: caption});
    if (dialogs.length === 1) showMessage();
  }

  function showMessage() {
    var d = $('message');
    $('message-caption').textContent = dialogs[0].caption;
    $('message-text').textContent = dialogs[0].text;
    d.returnFocus = d.open ? d.returnFocus : document.activeElement;
    if (!d.open) d.showModal();
    $('message-ok').focus();
  }

  function messageClosed() {
    dialogs.shift();
    var d = $('message');
    if (dialogs.length) {
      showMessage();
      return;
    }
    if (d.open) d.close();
    if (d.returnFocus && d.returnFocus.focus) d.returnFocus.focus();
  }

  // The File System Access API (Chromium's): a picked file can be written where it is, through a
  // stream that replaces the file whole on close and leaves it as it was on abort.
  function writesInPlace() {
    return typeof window.showOpenFilePicker === 'function' &&
           typeof window.showSaveFilePicker === 'function' &&
           typeof FileSystemFileHandle === 'function' &&
           typeof FileSystemFileHandle.prototype.createWritable === 'function';
  }

  function writeWhole(handle, bytes, beforeCommit) {
    var stream = null;
    return handle.createWritable().then(function (s) {
      stream = s;
      return s.write(bytes);
    }).then(function () {
      return beforeCommit ? beforeCommit() : null;
    }).then(function () {
      return stream.close();
    }).catch(function (e) {
      if (stream) return stream.abort().then(function () { throw e; }, function () { throw e; });
      throw e;
    });
  }

  // "name (1).ext": how a browser numbers a download whose name is taken.
  function numbered(name) {
    var dot = name.lastIndexOf('.');
    return dot > 0 ? name.slice(0, dot) + ' (1)' + name.slice(dot) : name + ' (1)';
  }

  function saveDownloaded(name) {
    return 'Конфигурация скачана под именем «' + name + '» в папку загрузок браузера. ' +
           'Файл, который уже был там под этим именем, не изменён: браузер мог добавить к имени ' +
           'номер, например «' + numbered(name) + '».';
  }

  function firmwareDownloaded(name) {
    return 'Файл прошивки с записями EEPROM скачан под именем «' + name + '» в папку загрузок ' +
           'браузера. Сам файл «' + name + '» на диске не изменён; браузер мог добавить к имени ' +
           'номер, например «' + numbered(name) + '».\n\nЧтобы прошить новые записи, ' +
           'возьмите скачанный файл.';
  }

  function browserRefused(e) {
    return e && e.name ? ' (' + e.name + ')' : '';
  }

  function offer(name, bytes) {
    try {
      var url = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      var a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.hidden = true;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      return true;
    } catch (e) {
      return false;
    }
  }

  // The core's replaced file. While a write into firmware runs, the bytes go to the picked file
  // (finishWrite); a saved configuration goes where the save picker says, or is downloaded.
  function download(name, bytes) {
    if (writing) {
      if (writing.target) {
        writing.bytes = bytes;
        return true;
      }
      if (!offer(name, bytes)) return false;
      writing.downloaded = name;
      return true;
    }
    if (!writesInPlace()) {
      if (!offer(name, bytes)) return false;
      message(saveDownloaded(name), binding.saveCaption);
      return true;
    }
    // Called from the save button's click, so the picker may open.
    window.showSaveFilePicker({suggestedName: name}).then(function (handle) {
      return writeWhole(handle, bytes).catch(function (e) {
        message('Конфигурация не сохранена в файл «' + handle.name + '».\nПричина: браузер не ' +
                'записал файл' + browserRefused(e) + '.', binding.saveCaption);
      });
    }, function (e) {
      if (e && e.name === 'AbortError') return;  // the user closed the picker: nothing saved
      if (offer(name, bytes)) message(saveDownloaded(name), binding.saveCaption);
      else message('Конфигурация не сохранена в файл «' + name + '».\nПричина: браузер не ' +
                   'принял файл.', binding.saveCaption);
    });
    return true;
  }

  // What the write into firmware said and did, once the core has done: the bytes written into the
  // picked file, and the core's message only if they were; a download said as a download.
  function finishWrite(w) {
    var say = function (list) {
      list.forEach(function (m) { message(m.text, m.caption); });
    };
    if (w.target && w.bytes) {
      var t = w.target;
      // The file as it was read, or another program's change would be lost.
      var unchanged = function () {
        return t.handle.getFile().then(function (now) {
          if (now.size !== t.size || now.lastModified !== t.modified) {
            var changed = new Error('changed');
            changed.changed = true;
            throw changed;
          }
        });
      };
      writeWhole(t.handle, w.bytes, unchanged).then(function () { say(w.said); }, function (e) {
        if (e && e.changed) {
          message(Module.firmwareChangedMessage(t.name), captions[1]);
          return;
        }
        message('Файл прошивки «' + t.name + '» не изменён:\nбраузер не записал в него записи ' +
                'EEPROM' + browserRefused(e) + '.', captions[1]);
      });
      return;
    }
    if (w.downloaded) {
      message(firmwareDownloaded(w.downloaded), captions[1]);
      return;
    }
    say(w.said);
  }

  // Files handed to the page. 0: dropped, 1: open settings, 2: write into firmware; `target`, for
  // 2: the picked file's handle with the size and time it was read at, to be written in place.
  // A file longer than the core takes is cut one byte past its limit, so that the core refuses
  // it with its own message instead of the page holding all of it.
  function handIn(file, command, target) {
    var failed = function () {
      message('Не удалось прочитать файл «' + file.name + '».', captions[command === 2 ? 1 : 0]);
    };
    file.slice(0, inputLimit + 1).arrayBuffer().then(function (buffer) {
      var bytes = new Uint8Array(buffer);
      var ptr = _malloc(Math.max(1, bytes.length));
      if (!ptr) {
        failed();
        return;
      }
      HEAPU8.set(bytes, ptr);
      var w = command === 2 ? {target: target || null, bytes: null, downloaded: null, said: []}
                            : null;
      writing = w;
      try {
        withString(file.name, function (name) { _tc_hand_in(name, ptr, bytes.length, command); });
      } finally {
        writing = null;
        _free(ptr);
      }
      if (w) finishWrite(w);
    }, failed);
  }

  // Write permission asked for as the file is picked; without it the result is downloaded.
  function mayWrite(handle) {
    var mode = {mode: 'readwrite'};
    if (typeof handle.queryPermission !== 'function') return Promise.resolve(true);
    return handle.queryPermission(mode).then(function (state) {
      if (state === 'granted') return true;
      if (typeof handle.requestPermission !== 'function') return false;
      return handle.requestPermission(mode).then(function (s) { return s === 'granted'; });
    }).catch(function () { return false; });
  }

  function pickFirmware() {
    var handle = null;
    window.showOpenFilePicker({id: 'firmware'}).then(function (handles) {
      handle = handles[0];
      return mayWrite(handle);
    }, function (e) {
      // Closed by the user, or refused: the browser's own picker, and a download.
      if (!(e && e.name === 'AbortError')) $('firmware-file').click();
      return null;
    }).then(function (allowed) {
      if (allowed === null) return;
      return handle.getFile().then(function (file) {
        handIn(file, 2, allowed ? {handle: handle, name: file.name, size: file.size,
                                   modified: file.lastModified} : null);
      }, function () {
        message('Не удалось прочитать файл «' + handle.name + '».', captions[1]);
      });
    });
  }

  function pick(command) {
    if (!commands || $('message').open) return;
    hideMenu();
    if (command === 2 && writesInPlace()) {
      pickFirmware();
      return;
    }
    var input = $(command === 1 ? 'open-file' : 'firmware-file');
    input.value = '';
    input.click();
  }

  // The day chart: a panel below the window, not modal, drawn by the core at the panel's size with
  // the browser's time of day, and again after every change of the entries.
  function drawChart() {
    chartDue = false;
    var d = $('chart'), body = $('chart-body');
    if (!d.open) return;
    var now = new Date();
    var second = now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds();
    // Shorter than the texts need, the chart keeps its least height and the panel scrolls it; the
    // scroll bar then takes its width, and the chart is drawn again narrower. Narrower than the
    // least width it keeps that too, and scrolls sideways.
    var type = chartTextSize();
    var draw = function () {
      var least = Module.chartMinimum(type, body.clientWidth);
      var text = UTF8ToString(_tc_day_chart(Math.max(body.clientWidth, least.width),
                                            Math.max(body.clientHeight, least.height), second,
                                            type));
      // The same chart again (the panel's first resize, the time's line not yet a pixel on)
      // keeps the one shown, and the row a finger is on.
      if (text === chartText && body.firstChild) return;
      chartText = text;
      var svg = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
      body.replaceChildren(document.importNode(svg, true));
    };
    draw();
    if (body.scrollWidth > body.clientWidth) draw();
    listChartRows();
  }

  // The chart's type: the window's 12 px, or on a phone or a touch screen the touch layout's 16 px.
  function chartTextSize() { return narrow() ? 16 : 12; }

  // Where a finger has no hover and a phone's chart has no room for the rows' words, each row's
  // tip is listed under the chart (page.css shows the list there); a tap on a row shows its tip.
  var chartTipRow = -1;
  function listChartRows() {
    var tips = Array.prototype.map.call($('chart-body').querySelectorAll('rect.tip > title'),
                                        function (t) { return t.textContent; });
    var list = $('chart-rows');
    while (list.children.length > tips.length) list.lastChild.remove();
    tips.forEach(function (tip, i) {
      var li = list.children[i] || list.appendChild(document.createElement('li'));
      if (li.textContent !== tip) li.textContent = tip;
    });
    showChartTip(chartTipRow < tips.length ? chartTipRow : -1);
  }

  function showChartTip(row) {
    chartTipRow = row;
    var tip = $('chart-tip'), items = $('chart-rows').children;
    tip.hidden = row < 0;
    tip.textContent = row < 0 ? '' : items[row].textContent;
    Array.prototype.forEach.call(items, function (li, i) {
      li.classList.toggle('picked', i === row);
    });
  }

  function tapChart(e) {
    var rect = e.target.closest && e.target.closest('rect.tip');
    if (!rect) return;
    var rows = Array.prototype.slice.call($('chart-body').querySelectorAll('rect.tip'));
    showChartTip(rows.indexOf(rect));
  }

  // Told while the core is still changing the entries: drawn once it has done.
  function chartChanged() {
    if (chartDue || !$('chart').open) return;
    chartDue = true;
    Promise.resolve().then(drawChart);
  }

  function openChart() {
    if ($('message').open) return;
    hideMenu();
    var d = $('chart');
    if (!d.open) {
      d.show();
      placeChart(d);
      chartClock = setInterval(drawChart, 20000);
    }
    drawChart();
  }

  // Each time it opens the chart floats over the page (fixed, so it never makes the page larger),
  // where the core puts the chart's window beside the main one: the viewport less a margin is the
  // screen, and the window's area with a margin below it is the main window. Made smaller to fit,
  // not below the least size page.css gives it nor below the chart's least height; on a viewport
  // too short even for that it takes the viewport's height and the chart scrolls inside.
  function placeChart(d) {
    var view = document.documentElement, body = $('chart-body'), margin = 8;
    body.style.height = body.style.minHeight = '';
    if (chartNarrowed) body.style.width = '';  // a width the user gave by the corner stays
    chartNarrowed = false;
    // the panel's borders, title and (on a phone) rows' list, as tall as they are, not as the
    // viewport cuts them
    var frameWidth = d.offsetWidth - body.offsetWidth;
    var frameHeight = d.offsetHeight - d.clientHeight + d.scrollHeight - body.offsetHeight;
    var wanted = frameHeight + body.offsetHeight;
    var least = getComputedStyle(body);
    var screen = {left: margin, top: margin, width: view.clientWidth - 2 * margin,
                  height: view.clientHeight - 2 * margin};
    var within = function (y) {
      return Math.max(screen.top, Math.min(Math.round(y), screen.top + screen.height));
    };
    var r = area.getBoundingClientRect();
    // The phone's column is taller than the screen: there the chart opens at the top of the view,
    // as below a window of no height; so too once the window is scrolled out of the view.
    var top = narrow() ? screen.top : within(r.top);
    var bottom = narrow() ? screen.top : within(r.bottom + margin);
    var main = {left: Math.round(r.left), top: top, width: Math.round(r.width), height: bottom - top};
    var place = Module.chartWindowPlace(
        main, screen, d.offsetWidth, wanted,
        Math.ceil(parseFloat(least.minWidth)) + frameWidth,
        Math.max(Math.ceil(parseFloat(least.minHeight)),
                 Module.chartMinimum(chartTextSize(), Math.min(body.clientWidth,
                                                              screen.width - frameWidth)).height) +
            frameHeight);
    // A phone's panel scrolls as a whole, its title kept in sight; elsewhere the chart takes the
    // height left and scrolls itself, its scroll bar the only one even below page.css's least.
    if (!narrow() && place.height < wanted) {
      var height = place.height - frameHeight;
      body.style.height = height + 'px';
      if (height < parseFloat(least.minHeight)) body.style.minHeight = height + 'px';
    }
    if (place.width < d.offsetWidth) {
      body.style.width = (place.width - frameWidth) + 'px';
      chartNarrowed = true;
    }
    d.style.left = place.left + 'px';
    d.style.top = place.top + 'px';
  }

  function dragChart(e) {
    if (e.button !== 0 || e.target.closest('button')) return;
    e.preventDefault();
    var d = $('chart'), bar = e.currentTarget;
    var dx = e.clientX - d.offsetLeft, dy = e.clientY - d.offsetTop;
    var move = function (m) {
      // The title bar stays within reach.
      var view = document.documentElement;
      d.style.left = Math.max(0, Math.min(m.clientX - dx, view.clientWidth - 48)) + 'px';
      d.style.top = Math.max(0, Math.min(m.clientY - dy, view.clientHeight - 24)) + 'px';
    };
    var end = function () {
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', end);
      bar.removeEventListener('pointercancel', end);
    };
    bar.setPointerCapture(e.pointerId);
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', end);
    bar.addEventListener('pointercancel', end);
  }

  function closeChart() {
    if ($('chart').open) $('chart').close();
  }

  function chartClosed() {
    clearInterval(chartClock);
    chartClock = null;
    $('chart-body').replaceChildren();
    chartText = '';
    $('chart-rows').replaceChildren();
    showChartTip(-1);
  }

  // A press elsewhere closes the menu. Listened for only while it is open: Chromium calls every
  // focusable element under a listener for presses "clickable", the manual's heading included.
  function pressElsewhere(e) {
    if (!menu.contains(e.target)) hideMenu();
  }

  function hideMenu() {
    if (!menu || menu.hidden) return;
    document.removeEventListener('mousedown', pressElsewhere);
    var back = menu.contains(document.activeElement) ? menuReturn : null;
    menu.hidden = true;
    menuReturn = null;
    if (!back || !back.focus) return;
    // Chromium reports the menu gone before the focus back, and Orca, its focus lost with the
    // menu, then says nothing of where it lands: unseen, the menu stays in the accessibility
    // tree until a frame has carried the move.
    menu.classList.add('closing');
    back.focus();
    afterAFrame(function () { menu.classList.remove('closing'); });
  }

  // Once the next frame has been drawn, and with it the accessibility tree a screen reader reads.
  function afterAFrame(then) {
    requestAnimationFrame(function () { setTimeout(then, 0); });
  }

  function showMenu(x, y) {
    menu.hidden = false;
    document.addEventListener('mousedown', pressElsewhere);
    x = Math.min(x, document.documentElement.clientWidth - menu.offsetWidth);
    y = Math.min(y, document.documentElement.clientHeight - menu.offsetHeight);
    menu.style.left = Math.max(0, x) + 'px';
    menu.style.top = Math.max(0, y) + 'px';
  }

  // The menu from the keyboard: under the control with the focus, its first item focused; the
  // arrows move between the items, Enter or Space chooses one, Escape or Tab closes it.
  function menuFromKeys(target) {
    var r = target.getBoundingClientRect();
    menuReturn = target;
    showMenu(r.left, r.bottom);
    menuItems()[0].focus();
    keepBrowsersMenuShut();
  }

  // The browser follows the menu keys with a contextmenu event of its own, aimed at where the
  // focus is by then: the menu's first item, outside the window. Firefox opens its own menu for
  // it, over the page's; the one such event that comes soon after is cancelled.
  function keepBrowsersMenuShut() {
    var timer = 0;
    var done = function () {
      document.removeEventListener('contextmenu', cancel, true);
      clearTimeout(timer);
    };
    var cancel = function (e) {
      e.preventDefault();
      done();
    };
    document.addEventListener('contextmenu', cancel, true);
    timer = setTimeout(done, 1000);
  }

  function menuItems() {
    return Array.prototype.filter.call(menu.children, function (li) {
      return li.getAttribute('role') === 'menuitem';
    });
  }

  function menuKeys(e) {
    var items = menuItems(), at = items.indexOf(document.activeElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      var step = e.key === 'ArrowDown' ? 1 : items.length - 1;
      items[(Math.max(at, 0) + step) % items.length].focus();
    } else if ((e.key === 'Enter' || e.key === ' ') && at >= 0) {
      e.preventDefault();
      items[at].click();
    } else if (e.key === 'Tab') {
      e.preventDefault();
      hideMenu();
    }
  }

  function isTextBox(el) { return el && el.tagName === 'INPUT' && el.type === 'text'; }

  // Where each command of the table shows on the page, and what it does there.
  var PLACES = {
    'open-settings': {menu: 'menu-open', bar: 'bar-open', run: function () { pick(1); }},
    'write-firmware': {menu: 'menu-write', bar: 'bar-write', run: function () { pick(2); }},
    'day-chart': {menu: 'menu-chart', bar: 'bar-chart', run: function () { openChart(); }},
    'manual': {bar: 'bar-manual', label: function () { return $('manual-caption').textContent; },
               run: function () { openManual(); }},
    'context-menu': {run: function (e) { menuFromKeys(e.target); }},
  };

  function keyMatches(e, k) {
    var key = k.key.length === 1 ? e.code === 'Key' + k.key
            : k.key === 'Menu' ? e.key === 'ContextMenu' : e.key === k.key;
    return key && (e.ctrlKey || e.metaKey) === k.ctrl && e.shiftKey === k.shift &&
           e.altKey === k.alt;
  }

  function available(c) {
    return c.needs !== 'form-commands' || commands;
  }

  // The command a key runs where it was pressed: over the chart's panel, or anywhere else.
  function commandOf(e) {
    var where = $('chart').contains(e.target) ? 'chart' : 'main';
    for (var i = 0; i < table.length; i++) {
      var c = table[i];
      if (c[where] && available(c) && c.keys.some(function (k) { return keyMatches(e, k); }))
        return c.name;
    }
    return null;
  }

  // The context menu and the command bar, their items in the table's order; a separator between
  // groups.
  function buildMenus() {
    var bar = $('bar'), group = null;
    menu.replaceChildren();
    bar.replaceChildren();
    table.forEach(function (c) {
      var place = PLACES[c.name];
      if (!c.main || !available(c) || !place) return;
      // A touch screen has no F1: the manual, which the menu leaves to its key, has a button.
      var text = c.item || (place.label && place.label());
      if (place.bar && text) {
        var button = document.createElement('button');
        button.id = place.bar;
        button.type = 'button';
        button.textContent = text;
        button.addEventListener('click', function () { place.run(); });
        bar.appendChild(button);
      }
      if (!c.item || !place.menu) return;
      if (group !== null && c.group !== group) {
        var line = document.createElement('li');
        line.className = 'separator';
        line.setAttribute('role', 'separator');
        menu.appendChild(line);
      }
      group = c.group;
      var li = document.createElement('li');
      li.id = place.menu;
      li.setAttribute('role', 'menuitem');
      li.tabIndex = -1;
      li.textContent = c.item;
      li.addEventListener('click', function () { place.run(); });
      menu.appendChild(li);
    });
  }

  function ready(withCommands, commandTable, messageCaptions, limit, chartTitle) {
    commands = withCommands !== 0;
    table = JSON.parse(commandTable);
    orderForFocus();
    area.dataset.ready = '1';
    performance.mark('timercalc-ready');
    if (!commands) return;
    captions = messageCaptions;
    inputLimit = limit;
    menu = $('menu');
    buildMenus();
    menu.addEventListener('keydown', menuKeys);
    menu.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    $('bar').hidden = false;
    $('chart-caption').textContent = chartTitle;
    $('chart-close').addEventListener('click', closeChart);
    $('chart').addEventListener('close', chartClosed);
    $('chart-body').addEventListener('click', tapChart);
    $('chart').querySelector('.title').addEventListener('pointerdown', dragChart);
    new ResizeObserver(function () { chartChanged(); }).observe($('chart-body'));
    $('open-file').addEventListener('change', function () {
      if (this.files.length) handIn(this.files[0], 1);
    });
    $('firmware-file').addEventListener('change', function () {
      if (this.files.length) handIn(this.files[0], 2);
    });
    document.addEventListener('keydown', function (e) {
      if (e.key === 'Escape') {
        if (menu.hidden && !$('message').open) closeChart();
        hideMenu();
      }
      var name = commandOf(e);
      if (!name || name === 'manual') return;  // the manual's panel takes its own key first
      // The menu keys open the window's menu outside the text boxes; they keep the browser's.
      if (name === 'context-menu' && !(area.contains(e.target) && !isTextBox(e.target))) return;
      e.preventDefault();
      PLACES[name].run(e);
    });
    // A right click outside the text boxes; they keep the browser's own menu.
    area.addEventListener('contextmenu', function (e) {
      if (isTextBox(e.target)) return;
      e.preventDefault();
      if (menu.contains(document.activeElement)) return;  // opened from the keys already
      showMenu(e.clientX, e.clientY);
    });
    // A file dropped anywhere opens; dropped text still goes into an entry as typing.
    var carriesFile = function (e) {
      return e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0;
    };
    document.addEventListener('dragover', function (e) {
      if (!carriesFile(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    }, true);
    document.addEventListener('drop', function (e) {
      if (!carriesFile(e)) return;
      e.preventDefault();
      e.stopPropagation();
      if (e.dataTransfer.files.length === 1 && !$('message').open)
        handIn(e.dataTransfer.files[0], 0);
    }, true);
  }

  // F1: the manual in a panel over the page, built into it; Esc or its "×" closes it, and no
  // other key of the page acts while it is open.
  // It opens with the focus on its heading, which says its name; the first key that scrolls takes
  // the focus on into the text and scrolls it. Closed, it gives the focus back where it was.
  var SCROLL_KEYS = {ArrowDown: 40, ArrowUp: -40, PageDown: 0.9, PageUp: -0.9, ' ': 0.9};
  var manualReturn = null;
  // Chromium reports the panel gone and the focus back at once, and Orca, its focus lost with the
  // panel, then says nothing of where it lands: the panel's contents go first, taking the focus
  // with them, and the panel a frame later.
  function closeManual() {
    var d = $('manual');
    if (!d.open || d.classList.contains('closing')) return;
    d.classList.add('closing');
    afterAFrame(function () {
      d.classList.remove('closing');
      d.close();
    });
  }

  function manualPanel() {
    var d = $('manual');
    $('manual-close').addEventListener('click', closeManual);
    d.addEventListener('close', function () {
      var back = manualReturn;
      manualReturn = null;
      if (back && back.isConnected && back.focus) back.focus();
    });
    document.addEventListener('keydown', function (e) {
      if (d.open) {
        if (e.key === 'Escape' || commandOf(e) === 'manual') {
          e.preventDefault();
          closeManual();
        } else if (document.activeElement === $('manual-caption') && SCROLL_KEYS[e.key] &&
                   !e.ctrlKey && !e.altKey && !e.metaKey) {
          e.preventDefault();
          var body = $('manual-body'), step = SCROLL_KEYS[e.key];
          body.focus();
          body.scrollBy(0, Math.abs(step) < 1 ? step * body.clientHeight : step);
        }
        e.stopPropagation();
      } else if (commandOf(e) === 'manual' && !$('message').open) {
        e.preventDefault();  // the browser's own help stays closed
        openManual();
      }
    }, true);
  }

  function openManual() {
    hideMenu();
    manualReturn = document.activeElement;
    $('manual').showModal();
    $('manual-caption').focus();
  }

  // The site keeps its files for use offline; the single file has no manifest (file:// has no
  // service worker).
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !document.querySelector('link[rel=manifest]')) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('the page will not open offline: ' + e);
    });
  }

  function init() {
    manualPanel();
    keepOffline();
    $('message-ok').addEventListener('click', messageClosed);
    $('message').addEventListener('cancel', function (e) {
      e.preventDefault();  // Escape closes it as OK does
      messageClosed();
    });
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', init);
  else init();

  return {
    bind: bind, binding: function () { return binding; },
    make: make, show: show, speak: speak, status: status, order: order, picture: picture,
    icon: icon, rgba: rgba,
    firstFocus: firstFocus, ready: ready,
    message: message, startTimer: startTimer, cancelTimer: cancelTimer, download: download,
    chartChanged: chartChanged,
  };
})();
