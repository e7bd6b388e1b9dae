// The browser edition's page in Debian's chromium, headless: served by scripts/serve-web.sh,
// used by keyboard and mouse as a user would, its accessible names read from chromium's own
// accessibility tree, and started again offline with the server stopped.
// Usage: node page_test.mjs [SITE_FOLDER]
import {spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

// Chromium refuses to start as root with its sandbox on; an ordinary user keeps it.
const chromiumArgs = [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu',
  '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const site = resolve(process.argv[2] || join(root, 'build/web/web/site'));
const scratch = mkdtempSync(join(tmpdir(), 'termulo-page-'));
const failures = [];

function check(condition, what, seen) {
  if (condition) {
    console.log(`ok   ${what}`);
  } else {
    failures.push(what);
    console.log(`FAIL ${what}${seen === undefined ? '' : `: saw ${JSON.stringify(seen)}`}`);
  }
}

function startServer() {
  return new Promise((resolvePort, reject) => {
    const server = spawn(join(root, 'scripts/serve-web.sh'), ['0'],
                         {env: {...process.env, TERMULO_SITE: site}, stdio: ['ignore', 'pipe', 'ignore']});
    server.stdout.on('data', (data) => {
      const match = /localhost:(\d+)/.exec(String(data));
      if (match) resolvePort({server, port: Number(match[1])});
    });
    server.on('exit', (code) => reject(new Error(`server ended with ${code}`)));
  });
}

function stopServer(server) {
  return new Promise((done) => {
    server.removeAllListeners('exit');
    server.on('exit', done);
    server.kill();
  });
}

// What a field shows: an edit field's value, or the lines a read-only text view shows.
const value = (page, id) =>
  page.locator(`#${id}`).evaluate((field) => ('value' in field ? field.value : field.innerText));

async function calculate(page, line) {
  const field = page.locator('#ExpressionEdit');
  await field.fill(line);
  await field.press('Enter');
  await page.waitForFunction(() => !document.body.classList.contains('busy'));
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
}

// The question or message box: its text, and the button pressed.
async function answerMessage(page, button) {
  const box = page.locator('dialog#message[open]');
  await box.waitFor();
  const text = await box.locator('.text').textContent();
  const caption = await box.locator('.caption').textContent();
  await box.getByRole('button', {name: button, exact: true}).click();
  await page.locator('dialog#message[open]').waitFor({state: 'detached'}).catch(() => {});
  await page.waitForFunction(() => !document.querySelector('dialog#message').open);
  return {caption, text};
}

// Role and name of every node of chromium's accessibility tree.
async function accessibleNodes(page) {
  const session = await page.context().newCDPSession(page);
  const {nodes} = await session.send('Accessibility.getFullAXTree');
  await session.detach();
  const property = (node, name) => node.properties?.find((entry) => entry.name === name)?.value.value;
  return nodes.filter((node) => !node.ignored)
      .map((node) => ({role: node.role?.value, name: node.name?.value,
                       readonly: property(node, 'readonly') === true,
                       multiline: property(node, 'multiline') === true}));
}

// The read-only multi-line fields: text boxes as on the desktop, which a screen reader reads.
const readOnlyFields = (nodes, name) =>
  nodes.some((node) => node.role === 'textbox' && node.name === name && node.readonly && node.multiline);

const expectedNames = [
  ['textbox', 'Zu berechnenden Ausdruck eingeben'],
  ['textbox', 'Berechnungsergebnis'],
  ['textbox', 'Wert'],
  ['textbox', 'Makroinhalt'],
  ['textbox', 'Abfolge berechneter Ausdrücke und deren Ergebnisse'],
  ['combobox', 'Funktionen'],
  ['combobox', 'Variablen'],
  ['combobox', 'Funktionsmakros'],
  ['button', '1 Einfügen'],
  ['button', '2 Einfügen'],
  ['button', '3 Einfügen'],
  ['button', 'Ausdruck berechnen'],
  ['button', 'Hilfe und Programminfo'],
  ['button', 'Zustand laden'],
  ['button', 'Zustand speichern'],
  ['button', 'Termulo beenden'],
];

const {server, port} = await startServer();
let runningServer = server;
const browser = await chromium.launchPersistentContext(join(scratch, 'profile'), {
  executablePath: process.env.TERMULO_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  acceptDownloads: true,
  args: chromiumArgs,
});
try {
  const page = browser.pages()[0] || await browser.newPage();
  page.on('pageerror', (error) => check(false, 'no script error', String(error)));
  // The file input and the download: the pickers of the File System Access API cannot be driven
  // from a test.
  await page.addInitScript(() => {
    delete window.showOpenFilePicker;
    delete window.showSaveFilePicker;
  });
  const url = `http://localhost:${port}/`;
  // The dialog stands before the engine has started: a line entered meanwhile is calculated once
  // it has. The engine's download is held back until the line is in.
  let releaseEngine;
  const engineHeld = new Promise((resolve) => { releaseEngine = resolve; });
  await page.route('**/termulo-engine.wasm', async (route) => {
    await engineHeld;
    await route.continue();
  });
  await page.goto(url);
  await page.locator('#ExpressionEdit').fill('6*7');
  await page.locator('#ExpressionEdit').press('Enter');
  check(!(await page.evaluate(() => document.body.classList.contains('ready'))),
        'the dialog takes input before the engine has started');
  releaseEngine();
  await page.waitForFunction(() => document.body.classList.contains('ready'));
  await page.waitForFunction(() => document.getElementById('ResultEdit').value !== '');
  check(await value(page, 'ResultEdit') === '42', 'a line entered meanwhile gets its result',
        await value(page, 'ResultEdit'));
  await page.unroute('**/termulo-engine.wasm');
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('ready'));

  // Accessible names and roles, and the focus where the dialog starts.
  const nodes = await accessibleNodes(page);
  for (const [role, name] of expectedNames) {
    check(nodes.some((node) => node.role === role && node.name === name),
          `accessible ${role} "${name}"`);
  }
  check(readOnlyFields(nodes, 'Abfolge berechneter Ausdrücke und deren Ergebnisse'),
        'the history is a read-only multi-line text box');
  check(await page.evaluate(() => document.activeElement.id) === 'ExpressionEdit',
        'the focus starts in the expression field');
  const captions = await page.locator('#main button').evaluateAll(
      (buttons) => buttons.map((button) => button.innerHTML));
  check(captions.includes('Ausdruck <u>b</u>erechnen') && captions.includes('<u>1</u> Einfügen'),
        'mnemonics underlined', captions);

  // Enter calculates; the result and the history show it; an error leaves the history as it is.
  await calculate(page, '1+2');
  check(await value(page, 'ResultEdit') === '3', 'Enter calculates 1+2', await value(page, 'ResultEdit'));
  const history = await value(page, 'HistoryEdit');
  check(history === '\n1+2\n\t3', 'the history shows 1+2 and 3 on lines of their own', history);
  const historyRead = () => page.evaluate(() => Termulo.getText(
      TermuloTemplates.main.controls.find((control) => control.name === 'HistoryEdit').id));
  await calculate(page, '1+');
  check(await value(page, 'ResultEdit') === 'Syntaxfehler !', 'an error is shown', await value(page, 'ResultEdit'));
  check(await value(page, 'HistoryEdit') === history, 'an error leaves the history');
  // Tab order: the template's, from the expression field to the function list.
  await page.locator('#ExpressionEdit').focus();
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id) === 'FunctionList',
        'Tab goes from the expression to the function list');
  await page.locator('#ExpressionEdit').fill('2*3');
  await page.locator('#HistoryEdit').press('Enter');
  check(await value(page, 'ResultEdit') === '6', 'Enter in the read-only history calculates too',
        await value(page, 'ResultEdit'));
  check(await value(page, 'HistoryEdit') === '\n1+2\n\t3\n2*3\n\t6',
        'the next entry follows on the next line', await value(page, 'HistoryEdit'));
  check(await historyRead() === '\n1+2\n\t3\n2*3\n\t6', 'the history reads back as it was given',
        await historyRead());
  await page.locator('#ExpressionEdit').fill('1+');
  await page.locator('#CalculateButton').click();
  check(await value(page, 'ResultEdit') === 'Syntaxfehler !', 'the button calculates too');

  // Variables and macros reach their lists; a choice shows the value; insert at the caret and
  // over the selection.
  await calculate(page, 'def a = 5');
  await calculate(page, 'def #m = 1+2');
  await page.locator('#VariableList').selectOption('a');
  check(await value(page, 'VariableValueEdit') === '5', 'the chosen variable shows its value',
        await value(page, 'VariableValueEdit'));
  await page.locator('#MacroList').selectOption('#m');
  check(await value(page, 'MacroContentEdit') === '1+2', 'the chosen macro shows its content',
        await value(page, 'MacroContentEdit'));
  const expression = page.locator('#ExpressionEdit');
  await expression.fill('2*()');
  await expression.evaluate((field) => field.setSelectionRange(3, 3));
  await page.keyboard.press('Alt+3');
  check(await value(page, 'ExpressionEdit') === '2*(a)', 'Alt+3 inserts the variable at the caret',
        await value(page, 'ExpressionEdit'));
  await page.locator('#FunctionList').selectOption('sqrt');
  await expression.evaluate((field) => field.setSelectionRange(2, 5));
  await page.locator('#InsertFunctionButton').click();
  await page.waitForFunction(() => document.getElementById('ExpressionEdit').value !== '2*(a)');
  const inserted = await value(page, 'ExpressionEdit');
  check(inserted.startsWith('2*sqrt'), 'insert replaces the selection', inserted);

  // Up and Down recall the typed lines, newest first, and bring back the draft.
  await expression.fill('draft');
  await expression.press('ArrowUp');
  check(await value(page, 'ExpressionEdit') === 'def #m = 1+2', 'Up recalls the newest line',
        await value(page, 'ExpressionEdit'));
  await expression.press('ArrowUp');
  check(await value(page, 'ExpressionEdit') === 'def a = 5', 'Up again the one before');
  await expression.press('ArrowDown');
  await expression.press('ArrowDown');
  check(await value(page, 'ExpressionEdit') === 'draft', 'Down past the newest brings the draft back',
        await value(page, 'ExpressionEdit'));
  // A recalled line wider than the field shows its end, where the caret stands.
  const wide = '1+'.repeat(120) + '1';
  await calculate(page, wide);
  await expression.fill('');
  await expression.press('ArrowUp');
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const recalled = await expression.evaluate((field) => ({
    value: field.value, start: field.selectionStart, end: field.selectionEnd,
    left: field.scrollLeft, hidden: field.scrollWidth - field.clientWidth - field.scrollLeft,
  }));
  check(recalled.value === wide && recalled.start === wide.length && recalled.end === wide.length &&
        recalled.left > 0 && recalled.hidden <= 1,
        'a recalled line wider than the field is scrolled to its end, the caret there', recalled);
  await expression.press('ArrowDown');

  // The history: a click on its label takes the focus there and leaves the newest entry in view;
  // nothing typed, pasted or dropped changes it, and Ctrl+A selects all of it.
  for (let line = 1; line <= 8; line++) await calculate(page, `${line}*${line}`);
  const historyText = await value(page, 'HistoryEdit');
  await page.locator('#main label', {hasText: 'Abfolge'}).click();
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  const focused = await page.locator('#HistoryEdit').evaluate((view) => ({
    focus: document.activeElement.id, scrolled: view.scrollTop,
    below: view.scrollHeight - view.clientHeight - view.scrollTop,
  }));
  check(focused.focus === 'HistoryEdit' && focused.scrolled > 0 && focused.below <= 1,
        'a click on the history\'s label takes the focus there, the newest entry in view', focused);
  await page.keyboard.type('x1');
  for (const key of ['Backspace', 'Delete', 'Control+X']) await page.keyboard.press(key);
  await page.keyboard.insertText('typed');
  await page.locator('#HistoryEdit').evaluate((view) => {
    const data = new DataTransfer();
    data.setData('text/plain', 'dropped');
    view.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
    for (const type of ['dragenter', 'dragover', 'drop']) {
      view.dispatchEvent(new DragEvent(type, {dataTransfer: data, bubbles: true, cancelable: true}));
    }
  });
  check(await value(page, 'HistoryEdit') === historyText, 'nothing typed into the history changes it',
        await value(page, 'HistoryEdit'));
  await page.keyboard.press('Control+A');
  const all = await page.evaluate(() => getSelection().toString());
  check(all === historyText, 'Ctrl+A selects the whole history', all.length);

  // Pasted line breaks become blanks; a line of a million characters is refused with a message
  // in the result field, not a hung tab.
  await expression.fill('');
  await expression.evaluate((field) => {
    const data = new DataTransfer();
    data.setData('text/plain', '1+\r\n2\n+3');
    field.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  });
  await page.waitForFunction(() => document.getElementById('ExpressionEdit').value !== '');
  check(await value(page, 'ExpressionEdit') === '1+ 2 +3', 'pasted line breaks become blanks',
        await value(page, 'ExpressionEdit'));
  const started = Date.now();
  await calculate(page, '1+'.repeat(500000) + '1');
  const longResult = await value(page, 'ResultEdit');
  check(longResult === '500001',
        `a line of a million characters gives its result (${Date.now() - started} ms)`, longResult);
  // Three million characters with their line breaks: more than the module's whole stack.
  await expression.fill('');
  await expression.evaluate((field) => {
    const data = new DataTransfer();
    data.setData('text/plain', '1+\r\n'.repeat(750000) + '1');
    field.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true, cancelable: true}));
  });
  await page.waitForFunction(() => document.getElementById('ExpressionEdit').value !== '');
  const pasted = await value(page, 'ExpressionEdit');
  check(pasted === '1+ '.repeat(750000) + '1', 'a pasted text of three million characters arrives',
        pasted.length);
  await expression.press('Enter');
  await page.waitForFunction(() => document.getElementById('ResultEdit').value !== '500001');
  check(await value(page, 'ResultEdit') === '750001', 'and gives its result',
        await value(page, 'ResultEdit'));

  // Help: Alt+H opens it modally with its text, Enter closes it.
  await page.keyboard.press('Alt+H');
  await page.locator('dialog#info[open]').waitFor();
  const helpText = await value(page, 'HelpTextEdit');
  check(helpText.length > 200, 'Alt+H shows the help text');
  check(readOnlyFields(await accessibleNodes(page), 'Allgemeine Hinweise zur Bedienung'),
        'the help text is a read-only multi-line text box');
  await page.locator('#info label', {hasText: 'Allgemeine Hinweise'}).click();
  check(await page.evaluate(() => document.activeElement.id) === 'HelpTextEdit',
        'a click on the help text\'s label takes the focus there');
  await page.locator('#OkButton').focus();
  check(await page.evaluate(() => document.activeElement.id) === 'OkButton', 'the help dialog starts on OK');
  check(await page.locator('#info-caption').textContent() === 'Info über Termulo', 'the help dialog\'s caption');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('info').open);
  check(true, 'Enter closes the help dialog');

  // Save: the download of default.tul holds the variable and the macro.
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.locator('#SaveButton').click()]);
  const savedPath = join(scratch, 'saved.tul');
  await download.saveAs(savedPath);
  const saved = readFileSync(savedPath, 'latin1');
  check(download.suggestedFilename() === 'default.tul', 'the save downloads default.tul',
        download.suggestedFilename());
  check(/\ba\b/.test(saved) && saved.includes('#m'), 'the saved file holds a and #m', saved);

  // Load through the file input: the question afterwards, No keeps the history, Yes clears it.
  async function load(path, answer) {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
                                         page.locator('#LoadButton').click()]);
    await chooser.setFiles(path);
    return answerMessage(page, answer);
  }
  await calculate(page, 'undef a');
  const historyBefore = await value(page, 'HistoryEdit');
  const question = await load(savedPath, 'Nein');
  check(question.caption === 'Termulo' && question.text.length > 0, 'the load asks its question', question);
  check(await value(page, 'HistoryEdit') === historyBefore, 'No keeps the history');
  check(await page.locator('#VariableList option', {hasText: 'a'}).count() > 0, 'the load brought a back');
  await load(savedPath, 'Ja');
  // The presenter clears the history once the question has closed.
  await page.waitForFunction(() => document.getElementById('HistoryEdit').innerText === '', null,
                             {timeout: 5000}).catch(() => {});
  check(await value(page, 'HistoryEdit') === '', 'Yes clears the history', await value(page, 'HistoryEdit'));

  // A file of random bytes: the failure message with its OK button.
  const randomPath = join(scratch, 'random.tul');
  writeFileSync(randomPath, Buffer.from(Array.from({length: 4096}, (_, index) => (index * 7919 + 13) % 256)));
  const failure = await load(randomPath, 'OK');
  check(failure.caption === 'Termulo' && failure.text.length > 0, 'random bytes give the load message', failure);

  // A file of 20,000 variables: every name reaches the list, none chosen, with the names declared
  // and removed after the load; the entries are there when the user goes to the list.
  const manyPath = join(scratch, 'many.tul');
  const variables = Array.from({length: 20000}, (_, index) => `v${index} = ${index}.5\r\n`);
  writeFileSync(manyPath, `[Allgemein]\r\nVersion = 0.52\r\n[Variablen]\r\n${variables.join('')}`);
  // The load ends by emptying the result field, which therefore holds a result first: a line
  // entered while the presenter is still at the load would not be taken.
  await calculate(page, '1+1');
  await load(manyPath, 'Nein');
  await page.waitForFunction(() => document.getElementById('ResultEdit').value === '');
  await calculate(page, 'def w = 7');
  await calculate(page, 'undef v0');
  await page.locator('#VariableList').focus();
  const listed = await page.locator('#VariableList').evaluate(
      (list) => ({count: list.length, chosen: list.selectedIndex,
                  has: ['v1', 'v9999', 'v19999', 'w'].every((name) => [...list.options].some((option) => option.text === name)),
                  gone: ![...list.options].some((option) => option.text === 'v0')}));
  check(listed.count === 20000 && listed.chosen === -1 && listed.has && listed.gone,
        'a file of 20,000 variables fills the list, nothing chosen', listed);
  await page.locator('#VariableList').selectOption('w');
  await page.waitForFunction(() => document.getElementById('VariableValueEdit').value !== '');
  check(await value(page, 'VariableValueEdit') === '7', 'a name of the long list can be chosen',
        await value(page, 'VariableValueEdit'));
  await calculate(page, 'v19999*2');
  check(await value(page, 'ResultEdit') === '39999', 'and its variables calculate',
        await value(page, 'ResultEdit'));

  // A cancelled load leaves everything as it was.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
                                       page.locator('#LoadButton').click()]);
  await chooser.setFiles([]);
  await page.waitForTimeout(200);
  check(!(await page.evaluate(() => document.getElementById('message').open)), 'a cancelled load asks nothing');

  // The history's text read back as the pieces gave it, however they break their lines.
  const pieces = await browser.newPage();
  await pieces.goto(url);
  await pieces.waitForFunction(() => document.body.classList.contains('ready'));
  const readBack = await pieces.evaluate((cases) => {
    const id = TermuloTemplates.main.controls.find((control) => control.name === 'HistoryEdit').id;
    return cases.map(([first, ...rest]) => {
      Termulo.setText(id, first);
      for (const piece of rest) Termulo.appendText(id, piece);
      return Termulo.getText(id);
    });
  }, [['a', 'b'], ['a\n', 'b'], ['a', '\nb'], ['a\n', '\nb'], ['a', '\n', 'b'], ['a', '\n', '\nb'],
      ['\n', '\n', 'x\n'], ['', 'a', '', '\n'], ['\nx', '\ny\n', 'z']]);
  check(JSON.stringify(readBack) === JSON.stringify(['ab', 'a\nb', 'a\nb', 'a\n\nb', 'a\nb', 'a\n\nb',
                                                     '\n\nx\n', 'a\n', '\nx\ny\nz']),
        'the history reads back as its pieces gave it', readBack);
  await pieces.close();

  // A window smaller than the dialogs: the user scrolls with the wheel, as a user does, to the
  // far sides of each dialog, and the controls there are then shown whole, not cut off.
  const narrow = await browser.newPage();
  await narrow.setViewportSize({width: 480, height: 360});
  await narrow.goto(url);
  await narrow.waitForFunction(() => document.body.classList.contains('ready'));
  async function wheel(x, y, dx, dy) {
    await narrow.mouse.move(x, y);
    await narrow.mouse.wheel(dx, dy);
    await narrow.waitForTimeout(200);
  }
  // The sides of a control that are in the window, and whether its centre is the control's.
  const shown = (id) => narrow.evaluate((id) => {
    const element = document.getElementById(id);
    const box = element.getBoundingClientRect();
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return [box.left >= 0 ? 'left' : '', box.right <= innerWidth ? 'right' : '',
            box.top >= 0 ? 'top' : '', box.bottom <= innerHeight ? 'bottom' : '',
            hit && (hit === element || element.contains(hit)) ? 'centre' : ''].join(' ').trim();
  }, id);
  const whole = 'left right top bottom centre';
  await wheel(8, 8, 2000, 0);
  check(await shown('ExitButton') === whole && await shown('SaveButton') === whole,
        'in a 480 × 360 window the page scrolls to the right-hand buttons', await shown('SaveButton'));
  await wheel(8, 8, 0, 2000);
  check((await shown('HistoryEdit')).includes('bottom'), 'and down to the end of the history',
        await shown('HistoryEdit'));
  await wheel(8, 8, -2000, 0);
  check((await shown('HistoryEdit')).startsWith('left'), 'and back to its left side',
        await shown('HistoryEdit'));
  // Insert from the far right: the focus goes back to the expression field, scrolled into view.
  await wheel(8, 8, 2000, -2000);
  await narrow.keyboard.press('Alt+1');
  await narrow.waitForFunction(() => document.getElementById('ExpressionEdit').value !== '');
  await narrow.waitForTimeout(200);
  const inView = await narrow.evaluate(() => {
    const field = document.getElementById('ExpressionEdit');
    const box = field.getBoundingClientRect();
    return document.activeElement === field && box.left >= 0 && box.top >= 0 &&
           box.bottom <= innerHeight;
  });
  check(inView, 'an insert from the far right brings the expression field\'s text into view');
  await narrow.evaluate(() => scrollTo(0, 0));
  await narrow.keyboard.press('Alt+H');
  await narrow.locator('dialog#info[open]').waitFor();
  const corner = await narrow.locator('dialog#info').boundingBox();
  await wheel(corner.x + 8, corner.y + 8, 0, 2000);
  check((await shown('HelpTextEdit')).includes('bottom'),
        'the help dialog scrolls down to the end of its text field', await shown('HelpTextEdit'));
  await wheel(corner.x + 8, corner.y + 8, 2000, -2000);
  check(await shown('OkButton') === whole, 'and to its OK button', await shown('OkButton'));
  await narrow.close();

  // The engine from a host that gives it another type, and an engine that cannot be fetched: the
  // first still starts, the second says so instead of leaving a dialog that never answers. A
  // browser of its own, without service workers, so that every request can be answered here.
  const plainBrowser = await chromium.launch({
    executablePath: process.env.TERMULO_CHROMIUM || '/usr/bin/chromium',
    args: chromiumArgs,
  });
  try {
    const context = await plainBrowser.newContext({serviceWorkers: 'block'});
    const typed = await context.newPage();
    await typed.route('**/termulo-engine.wasm', async (route) => {
      const response = await route.fetch();
      await route.fulfill({response, headers: {...response.headers(), 'content-type': 'application/octet-stream'}});
    });
    await typed.goto(url);
    const typedStarted = await typed.waitForFunction(() => document.body.classList.contains('ready'),
                                                     null, {timeout: 10000}).then(() => true, () => false);
    if (typedStarted) await calculate(typed, '2^10');
    check(typedStarted && await value(typed, 'ResultEdit') === '1024',
          'an engine served as application/octet-stream starts too');
    const missing = await context.newPage();
    await missing.route('**/termulo-engine.wasm', (route) => route.fulfill({status: 404, body: ''}));
    await missing.goto(url);
    await missing.locator('#failed').waitFor();
    check(await missing.locator('#main').isHidden(), 'an engine that cannot be fetched: the page says so');
    // The module's own start fails after the download, as an abort while it initialises does:
    // the dialog goes too, and the page never counts as started.
    const aborted = await context.newPage();
    await aborted.route('**/termulo-engine.js', (route) => route.fulfill({
      contentType: 'text/javascript',
      body: 'var createTermulo = () => Promise.reject(new WebAssembly.RuntimeError("Aborted(OOM)"));',
    }));
    await aborted.goto(url);
    const abortShown = await aborted.locator('#failed').waitFor({timeout: 10000}).then(() => true, () => false);
    await aborted.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    const abortState = await aborted.evaluate(() => ({
      main: document.getElementById('main').hidden,
      ready: document.body.classList.contains('ready'),
      marked: performance.getEntriesByName('termulo-ready').length,
    }));
    check(abortShown && abortState.main && !abortState.ready && !abortState.marked,
          'an engine whose start aborts: the page says so and never counts as started', abortState);
  } finally {
    await plainBrowser.close();
  }

  // Offline: with the service worker in charge and the server stopped, the page starts again and
  // calculates.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('ready'));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await stopServer(runningServer);
  runningServer = null;
  await page.reload();
  await page.waitForFunction(() => document.body.classList.contains('ready'));
  await calculate(page, '6*7');
  check(await value(page, 'ResultEdit') === '42', 'offline, the page starts and calculates');

  // Termulo beenden: the window closes where the browser lets the page close it, else the
  // dialog goes and says so.
  const closed = page.waitForEvent('close');
  await page.locator('#ExitButton').click();
  await Promise.race([closed, page.locator('#ended').waitFor()]);
  check(page.isClosed() || await page.locator('#main').isHidden(), 'Termulo beenden ends the dialog');
} catch (error) {
  check(false, 'the test ran to its end', String(error.stack || error));
} finally {
  await browser.close();
  if (runningServer) await stopServer(runningServer);
  rmSync(scratch, {recursive: true, force: true});
}
console.log(failures.length ? `${failures.length} checks failed` : 'All page checks passed.');
process.exit(failures.length ? 1 : 0);
