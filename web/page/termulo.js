'use strict';
// The page's side of the browser edition: builds the two dialogs from the templates (written
// into templates.js when the site is built), forwards the user's actions to the presenter, and
// runs what the presenter waits for (messages, the question, the file pickers, the help dialog)
// as in-page modal dialogs.
const Termulo = (() => {
  const Kind = {Edit: 0, MultiLineEdit: 1, DropDownList: 2, PushButton: 3, Label: 4, Icon: 5};
  const Style = {Default: 1, TabStop: 2, ReadOnly: 16, AutoHScroll: 32, VScroll: 64};
  const Id = {Calculate: 1, Ok: 1, Exit: 2, Expression: 1000, Save: 1014};
  // A drop-down list's closed height in dialog units; the template's height includes its open part.
  const closedListHeight = 12;
  // Room between a button's caption and its outer edge, in pixels, on either side: the padding
  // of termulo.css and the frame, which is wider on the default button.
  const buttonPadding = 2;
  const buttonFrame = (style) => (style & Style.Default ? 2 : 1);
  const savedPath = '/save/default.tul';
  const pickedPath = '/picked/state.tul';

  let module = null;
  // The controls by id of the dialog that has the keyboard: the main dialog's, or the help
  // dialog's while it is open (the two share id 1).
  const mainControls = new Map();
  const infoControls = new Map();
  let controls = mainControls;
  const mnemonics = new WeakMap();
  // The presenter is called one event at a time, in order: a call that waits for a dialog must
  // end before the next begins. The engine's start is the first; after a failed start nothing
  // runs. Arguments that need the module come as a function, called when their turn comes.
  let queue = Promise.resolve();
  let running = 0;
  let started = false;
  let saveHandle = null;

  function run(name, types, args) {
    running++;
    queue = queue.then(() => started &&
                             module.ccall(name, null, types, typeof args === 'function' ? args() : args,
                                          {async: true}))
                .catch((error) => console.error(error))
                .then(() => { running--; });
    return queue;
  }

  // A text for the module, as UTF-8 on its heap, which the module frees. Never on its stack: a
  // pasted text can be larger than the whole stack.
  const encoder = new TextEncoder();
  function toC(text) {
    // At most three bytes for each UTF-16 unit, and the terminating zero.
    const room = text.length * 3 + 1;
    const pointer = module._malloc(room);
    const {written} = encoder.encodeInto(text, module.HEAPU8.subarray(pointer, pointer + room - 1));
    module.HEAPU8[pointer + written] = 0;
    return pointer;
  }

  // "Zustand &laden": the text without its marks and the marked letter, "&&" standing for "&".
  function parseCaption(caption) {
    let shown = '';
    let letter = '';
    let at = -1;
    for (let index = 0; index < caption.length; index++) {
      if (caption[index] === '&' && index + 1 < caption.length) {
        index++;
        if (caption[index] !== '&' && at < 0) {
          at = shown.length;
          letter = caption[index].toLowerCase();
        }
      }
      shown += caption[index];
    }
    return {shown, letter, at};
  }

  function captionNodes(element, caption) {
    const {shown, letter, at} = parseCaption(caption);
    if (at < 0) {
      element.textContent = shown;
      return '';
    }
    const marked = document.createElement('u');
    marked.textContent = shown[at];
    element.append(shown.slice(0, at), marked, shown.slice(at + 1));
    return letter;
  }

  // A read-only multi-line field is a text view rather than a textarea: setting or adding to a
  // textarea's text lays all of it out again, so that each calculation would cost as much as the
  // whole history. Here every appended piece is a block of its own, laid out once, and nothing
  // else is kept of it: a block stands for the line break before it unless the block before ends
  // with one, and no block is empty. Kept for each view: whether its text ends with a line break.
  // It is not editable: an editable element counts as one that takes typing, whatever it says
  // of itself, and a screen reader would offer it as such.
  const views = new WeakMap();

  function textView(noWrap) {
    const view = document.createElement('div');
    view.className = noWrap ? 'text-view no-wrap' : 'text-view';
    view.setAttribute('role', 'textbox');
    view.setAttribute('aria-multiline', 'true');
    view.setAttribute('aria-readonly', 'true');
    view.tabIndex = 0;
    views.set(view, {ended: false});
    // Ctrl+A takes the field's text, not the page's.
    view.addEventListener('keydown', (event) => {
      if ((event.ctrlKey || event.metaKey) && !event.altKey && event.key.toLowerCase() === 'a') {
        event.preventDefault();
        getSelection().selectAllChildren(view);
      }
    });
    return view;
  }

  function appendToView(view, text) {
    if (!text) return;
    const state = views.get(view);
    const last = view.lastChild;
    const startsLine = text[0] === '\n';
    const ended = state.ended;
    state.ended = text.endsWith('\n');
    if (last && !ended && (!startsLine || text.length === 1)) {
      // The text goes on in the last line, a lone line break too: it would leave a block empty.
      last.firstChild.appendData(text);
      return;
    }
    // A block begins on a line of its own: the line break that begins the text is the block's.
    const block = document.createElement('div');
    block.textContent = last && startsLine && !ended ? text.slice(1) : text;
    view.append(block);
  }

  // The text as it was given, read back from the blocks.
  function viewText(view) {
    const pieces = [];
    let ended = true;
    for (const block of view.children) {
      const piece = block.textContent;
      if (!ended) pieces.push('\n');
      pieces.push(piece);
      ended = piece.endsWith('\n');
    }
    return pieces.join('');
  }

  function create(control) {
    let element;
    switch (control.kind) {
      case Kind.Edit:
        element = document.createElement('input');
        element.type = 'text';
        element.spellcheck = false;
        element.autocomplete = 'off';
        break;
      case Kind.MultiLineEdit:
        if (control.style & Style.ReadOnly) {
          element = textView(control.style & Style.AutoHScroll);
          break;
        }
        element = document.createElement('textarea');
        element.spellcheck = false;
        element.wrap = control.style & Style.AutoHScroll ? 'off' : 'soft';
        break;
      case Kind.DropDownList:
        element = document.createElement('select');
        break;
      case Kind.PushButton:
        element = document.createElement('button');
        element.type = 'button';
        if (control.style & Style.Default) element.classList.add('default');
        break;
      case Kind.Label:
        element = document.createElement('label');
        break;
      default:
        element = document.createElement('img');
        element.src = 'icon-32.png';
        element.alt = '';
        element.width = element.height = 32;
    }
    if (control.style & Style.ReadOnly && !views.has(element)) element.readOnly = true;
    // A multi-line field's scroll bar stands, as on the desktop, whether or not it is needed.
    if (control.kind === Kind.MultiLineEdit && control.style & Style.VScroll) {
      element.style.overflowY = 'scroll';
    }
    if ((control.kind === Kind.Edit || control.kind === Kind.MultiLineEdit ||
         control.kind === Kind.DropDownList || control.kind === Kind.PushButton) &&
        !(control.style & Style.TabStop)) {
      element.tabIndex = -1;
    }
    if (control.name) element.id = control.name;
    return element;
  }

  // Dialog units to pixels of the dialog font, as the desktop editions count them: a horizontal
  // unit is a quarter of the average character width, a vertical one an eighth of the height.
  // The horizontal unit grows until every caption fits its box in the font the page has.
  let context = null;

  function units(dialog, client) {
    const style = getComputedStyle(client);
    context ||= document.createElement('canvas').getContext('2d');
    context.font = `${style.fontSize} ${style.fontFamily}`;
    const alphabet = 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ';
    const metrics = context.measureText(alphabet);
    let x = metrics.width / alphabet.length / 4;
    const y = (metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent) / 8;
    for (const control of dialog.controls) {
      if (control.kind !== Kind.Label && control.kind !== Kind.PushButton) continue;
      const {shown} = parseCaption(control.caption);
      if (!shown) continue;
      let needed = context.measureText(shown).width + 2;
      if (control.kind === Kind.PushButton) needed += 2 * (buttonPadding + buttonFrame(control.style));
      x = Math.max(x, needed / control.w);
    }
    return {x, y};
  }

  function build(dialog, frame, map) {
    frame.querySelector('.caption').textContent = dialog.caption;
    const client = frame.querySelector('.client');
    client.style.fontSize = `${dialog.points * 4 / 3}px`;
    const unit = units(dialog, client);
    const pixels = (value, size) => `${Math.ceil(value * size - 1e-9)}px`;
    client.style.width = pixels(dialog.width, unit.x);
    client.style.height = pixels(dialog.height, unit.y);
    for (const control of dialog.controls) {
      const element = create(control);
      const height = control.kind === Kind.DropDownList ? closedListHeight : control.h;
      Object.assign(element.style, {
        left: pixels(control.x, unit.x),
        top: pixels(control.y, unit.y),
        width: pixels(control.w, unit.x),
        height: pixels(height, unit.y),
      });
      if (control.kind === Kind.PushButton) {
        const letter = captionNodes(element, control.caption);
        if (letter) mnemonics.get(map).set(letter, element);
      } else if (control.kind === Kind.Label) {
        // Shown as it stands, as the desktop's labels are: an ampersand is no mark here.
        element.textContent = control.caption;
        const named = map.get(control.labelFor);
        if (named && views.has(named)) {
          // A label leads only form fields to theirs.
          element.addEventListener('click', () => named.focus());
        } else if (named) {
          element.htmlFor = named.id;
        }
        if (named) {
          // Named as the desktop names it: the label's text without its colon.
          named.setAttribute('aria-label', element.textContent.replace(/:$/, ''));
        }
      }
      if (control.id >= 0) map.set(control.id, element);
      client.append(element);
    }
  }

  function control(id) { return controls.get(id); }

  // Scroll positions wait for the next frame, which lays the page out anyway: set at once, each
  // would lay the dialog out again. Infinity stands for the end; a left not given stays.
  const scrolls = new Map();

  function scrollLater(field, top, left) {
    if (!scrolls.size) requestAnimationFrame(applyScrolls);
    scrolls.set(field, {top, left: left ?? scrolls.get(field)?.left});
  }

  function applyScrolls() {
    for (const [field, {top, left}] of scrolls) {
      field.scrollTop = top === Infinity ? field.scrollHeight : top;
      if (left !== undefined) field.scrollLeft = left;
    }
    scrolls.clear();
  }

  function setText(id, text) {
    const field = control(id);
    const state = views.get(field);
    if (state) {
      field.replaceChildren();
      state.ended = false;
      appendToView(field, text);
    } else {
      field.value = text;
    }
    scrollLater(field, 0, 0);
  }

  function getText(id) {
    const field = control(id);
    return views.has(field) ? viewText(field) : field.value;
  }

  function appendText(id, text) {
    const field = control(id);
    if (views.has(field)) {
      appendToView(field, text);
    } else {
      field.value += text;
    }
    scrollLater(field, Infinity);
  }

  // The caret after the last character, scrolled into view; a text view has no caret and shows
  // the beginning of its last line.
  function caretToEnd(id) {
    const field = control(id);
    if (views.has(field)) {
      scrollLater(field, Infinity, 0);
      return;
    }
    setSelection(id, field.value.length, field.value.length);
  }

  // Scrolled into view, as a window smaller than the dialog needs; not while the engine starts,
  // where the page stands at its beginning and scrolling would lay it out at once.
  function setFocus(id) { control(id).focus({preventScroll: !started}); }

  // As one step of the field's own undo.
  function replaceSelection(id, text) {
    const field = control(id);
    field.focus();
    const done = text ? document.execCommand('insertText', false, text)
                      : field.selectionStart === field.selectionEnd ||
                            document.execCommand('delete', false);
    if (!done) field.setRangeText(text, field.selectionStart, field.selectionEnd, 'end');
  }

  function setSelection(id, start, end) {
    const field = control(id);
    // The caret's place decides where the field scrolls, not an earlier scroll that still waits.
    scrolls.delete(field);
    field.setSelectionRange(start, end);
    // Brings the caret into view in a one-line field.
    if (field === document.activeElement) {
      field.blur();
      field.focus();
    }
  }

  // A long list (a state file can hold millions of names) keeps its entries here and shows only
  // the chosen one until the user goes to it: every entry in the page would cost the page
  // seconds to build, and as much again each time a modal dialog makes the page inert.
  const longList = 5000;
  const waiting = new Map();

  function options(entries) {
    const built = document.createDocumentFragment();
    for (const entry of entries) built.append(new Option(entry));
    return built;
  }

  function showChoice(list, held) {
    list.replaceChildren(options(held.chosen < 0 ? [] : [held.entries[held.chosen]]));
    list.selectedIndex = held.chosen < 0 ? -1 : 0;
  }

  function fillList(list) {
    const held = waiting.get(list);
    if (!held) return;
    waiting.delete(list);
    list.replaceChildren(options(held.entries));
    list.selectedIndex = held.chosen;
  }

  // Entries one a line, each ended by its line break; none of them chosen.
  function setListEntries(id, lines) {
    const list = control(id);
    const entries = lines.split('\n').slice(0, -1);
    if (entries.length > longList) {
      const held = {entries, chosen: -1};
      waiting.set(list, held);
      showChoice(list, held);
      return;
    }
    waiting.delete(list);
    list.replaceChildren(options(entries));
    list.selectedIndex = -1;
  }

  function insertListEntry(id, index, entry) {
    const list = control(id);
    const held = waiting.get(list);
    if (held) {
      held.entries.splice(index, 0, entry);
      if (held.chosen >= index) held.chosen++;
      showChoice(list, held);
      return;
    }
    list.add(new Option(entry), index < list.length ? index : null);
  }

  function removeListEntry(id, index) {
    const list = control(id);
    const held = waiting.get(list);
    if (held) {
      held.entries.splice(index, 1);
      if (held.chosen === index) held.chosen = -1;
      if (held.chosen > index) held.chosen--;
      showChoice(list, held);
      return;
    }
    list.remove(index);
  }

  function setListChoice(id, index) {
    const list = control(id);
    const held = waiting.get(list);
    if (held) {
      held.chosen = index < held.entries.length ? index : -1;
      showChoice(list, held);
      return;
    }
    list.selectedIndex = index;
  }

  // Resolves once the page has painted what it shows now; a hidden page paints nothing.
  function afterPaint() {
    if (document.hidden) return Promise.resolve();
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  }

  async function busy(on) {
    document.body.classList.toggle('busy', on);
    document.getElementById('main').setAttribute('aria-busy', on ? 'true' : 'false');
    // Lets the page show the cursor before the work holds it.
    if (on) await afterPaint();
  }

  // Shows a modal dialog and resolves with what closed it.
  function modal(dialog, setUp) {
    return new Promise((resolve) => {
      let answer = null;
      const close = (value) => {
        answer = value;
        dialog.close();
      };
      setUp(close);
      dialog.addEventListener('close', () => resolve(answer), {once: true});
      dialog.showModal();
    });
  }

  // The message box and the question: caption, warning sign, text, and OK or Ja and Nein.
  // 1 Yes or OK, 0 No, -1 closed otherwise.
  function ask(caption, text, question) {
    const dialog = document.getElementById('message');
    dialog.querySelector('.caption').textContent = caption;
    dialog.querySelector('.text').textContent = text;
    const buttons = dialog.querySelector('.buttons');
    buttons.replaceChildren();
    const letters = new Map();
    const answers = question ? [['&Ja', 1], ['&Nein', 0]] : [['OK', 1]];
    return modal(dialog, (close) => {
      for (const [label, value] of answers) {
        const button = document.createElement('button');
        button.type = 'button';
        const letter = captionNodes(button, label);
        if (letter) letters.set(letter, button);
        button.addEventListener('click', () => close(value));
        buttons.append(button);
      }
      dialog.onkeydown = (event) => {
        const button = event.altKey || question ? letters.get(event.key.toLowerCase()) : null;
        if (button) {
          event.preventDefault();
          button.click();
        }
      };
      // A question with Ja and Nein has no cancel: Escape leaves it open, as on the desktop.
      dialog.oncancel = (event) => {
        if (question) event.preventDefault();
      };
      setTimeout(() => buttons.firstChild.focus());
    }).then((answer) => (answer === null ? -1 : answer));
  }

  // The help dialog is built when it first opens: the start does not wait for it.
  function openInfo() {
    if (!infoControls.size) build(TermuloTemplates.info, document.getElementById('info'), infoControls);
    controls = infoControls;
    infoResult = modal(document.getElementById('info'), (close) => {
      infoControls.get(Id.Ok).onclick = () => close(true);
    });
  }
  let infoResult = null;

  async function runInfo() {
    const ok = await infoResult;
    controls = mainControls;
    control(Id.Calculate).focus();
    return ok === true;
  }

  function filePicker() {
    return new Promise((resolve) => {
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = '.tul';
      input.id = 'FileInput';
      input.hidden = true;
      const done = (file) => {
        input.remove();
        resolve(file);
      };
      input.addEventListener('change', () => done(input.files[0] || null));
      input.addEventListener('cancel', () => done(null));
      document.body.append(input);
      input.click();
    });
  }

  const fileTypes = [{description: 'Termulo-Zustand', accept: {'application/octet-stream': ['.tul']}}];

  // The path of the chosen file in the module's files, or '' when the user cancels.
  async function chooseFile(save, title, name) {
    const files = module.FS;
    if (save) {
      saveHandle = null;
      if (window.showSaveFilePicker) {
        try {
          saveHandle = await window.showSaveFilePicker(
              {suggestedName: name || 'default.tul', types: fileTypes});
        } catch (error) {
          return '';
        }
      }
      return savedPath;
    }
    if (files.analyzePath(pickedPath).exists) files.unlink(pickedPath);
    let file = null;
    if (window.showOpenFilePicker) {
      try {
        const [handle] = await window.showOpenFilePicker({types: fileTypes});
        file = await handle.getFile();
      } catch (error) {
        return '';
      }
    } else {
      file = await filePicker();
    }
    if (!file) return '';
    files.writeFile(pickedPath, new Uint8Array(await file.arrayBuffer()));
    return pickedPath;
  }

  // Hands the file that a save wrote to the user: into the file chosen with the save picker, or
  // as a download. False when writing the chosen file failed.
  async function deliverSaved() {
    const files = module.FS;
    if (!files.analyzePath(savedPath).exists) return true;
    const bytes = files.readFile(savedPath);
    files.unlink(savedPath);
    if (saveHandle) {
      try {
        const writable = await saveHandle.createWritable();
        await writable.write(bytes);
        await writable.close();
        return true;
      } catch (error) {
        return false;
      }
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = 'default.tul';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    return true;
  }

  // A page cannot always close its tab: where the browser refuses, the dialog goes and says so.
  function end() {
    window.close();
    document.getElementById('main').hidden = true;
    document.getElementById('ended').hidden = false;
  }

  function onKeyDown(event) {
    // While the engine starts, Enter and the shortcuts wait in the queue as clicks do.
    if (running && started && event.target.closest('#main')) {
      // The presenter is still at work on the last event.
      if (event.key === 'Enter' || event.key === 'ArrowUp' || event.key === 'ArrowDown') {
        event.preventDefault();
      }
      return;
    }
    const target = event.target;
    if (event.altKey && !event.ctrlKey && event.key.length === 1) {
      const button = mnemonics.get(mainControls).get(event.key.toLowerCase());
      if (button && !button.disabled) {
        event.preventDefault();
        button.focus();
        button.click();
      }
      return;
    }
    // Enter is the default button's, as in a desktop dialog, except on another button and in a
    // field that takes line breaks.
    if (event.key === 'Enter' && target.tagName !== 'BUTTON' &&
        !(target.tagName === 'TEXTAREA' && !target.readOnly)) {
      event.preventDefault();
      control(Id.Calculate).click();
      return;
    }
    if ((event.key === 'ArrowUp' || event.key === 'ArrowDown') && target.id === 'ExpressionEdit') {
      if (!started) {
        event.preventDefault();
        return;
      }
      const taken = module.ccall('TermuloKeyDown', 'boolean',
                                 ['number', 'number', 'boolean', 'boolean', 'boolean'],
                                 [Id.Expression, event.key === 'ArrowUp' ? 0 : 1, event.shiftKey,
                                  event.ctrlKey || event.metaKey, event.altKey]);
      if (taken) event.preventDefault();
    }
  }

  function connect() {
    for (const [id, element] of mainControls) {
      if (element.tagName === 'BUTTON') {
        element.addEventListener('click', () => run('TermuloClicked', ['number'], [id]));
      } else if (element.tagName === 'SELECT') {
        // Before the list opens or takes a key.
        element.addEventListener('focus', () => fillList(element));
        element.addEventListener('mousedown', () => fillList(element));
        element.addEventListener('change', () =>
          run('TermuloListChoice', ['number', 'number'], [id, element.selectedIndex]));
      }
    }
    const expression = mainControls.get(Id.Expression);
    expression.addEventListener('paste', (event) => {
      event.preventDefault();
      const text = event.clipboardData.getData('text');
      run('TermuloPaste', ['number', 'number'], () => [Id.Expression, toC(text)]);
    });
    document.getElementById('main').addEventListener('keydown', onKeyDown);
    document.getElementById('info').addEventListener('keydown', (event) => {
      const button = event.altKey ? mnemonics.get(infoControls).get(event.key.toLowerCase()) : null;
      if (button) {
        event.preventDefault();
        button.click();
      }
    });
  }

  // The engine compiles while it downloads, from the request that the page's head began, and
  // while the rest of the scripts load; from a host that gives it another type than
  // application/wasm, which streaming refuses, once it has downloaded. The body is read once:
  // a copy of the response would hold the whole download a second time.
  const compiled = fetch('termulo-engine.wasm', {credentials: 'same-origin'}).then((response) => {
    if (!response.ok) throw new Error(`termulo-engine.wasm: ${response.status}`);
    const type = (response.headers.get('content-type') || '').split(';')[0].trim().toLowerCase();
    if (type === 'application/wasm') return WebAssembly.compileStreaming(response);
    return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
  });

  // Without its engine the dialog would take lines and never answer: it goes and the page says so.
  function failed(error) {
    console.error(error);
    document.getElementById('main').hidden = true;
    document.getElementById('failed').hidden = false;
  }

  // The dialog stands before the engine has started; what the user does meanwhile waits in the
  // queue behind the start, and the keys that need the presenter's answer are held back.
  function start() {
    mnemonics.set(mainControls, new Map());
    mnemonics.set(infoControls, new Map());
    build(TermuloTemplates.main, document.getElementById('main'), mainControls);
    connect();
    // Where the presenter will put it, so that typing can begin at once.
    setFocus(Id.Expression);
    running++;
    // The dialog shows first; the engine's start would hold the page for some milliseconds.
    // Whatever fails on the way, the download, the module's own start (an abort, memory that
    // cannot grow) or the presenter's, the dialog goes: it would never answer.
    queue = afterPaint().then(() => createTermulo({
      instantiateWasm(imports, receive) {
        compiled.then((engine) => WebAssembly.instantiate(engine, imports)
                                      .then((instance) => receive(instance, engine)))
            .catch(failed);
        return {};
      },
    })).then((created) => {
      module = created;
      module.FS.mkdirTree('/save');
      module.FS.mkdirTree('/picked');
      return module.ccall('TermuloStart', null, [], [], {async: true});
    }).then(() => {
      started = true;
      running--;
      document.body.classList.add('ready');
      // From here on a calculation can run: the time that the start-up benchmark reads.
      performance.mark('termulo-ready');
    }, failed);
  }

  if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js');
  window.addEventListener('DOMContentLoaded', start);

  return {
    toC, control, setText, getText, appendText, caretToEnd, setFocus, replaceSelection, setSelection,
    setListEntries, insertListEntry, removeListEntry, setListChoice, busy, ask, openInfo, runInfo,
    chooseFile, deliverSaved, end,
  };
})();
