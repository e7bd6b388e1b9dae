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

const value = (page, id) => page.locator(`#${id}`).inputValue();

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
  return nodes.filter((node) => !node.ignored)
      .map((node) => ({role: node.role?.value, name: node.name?.value}));
}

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
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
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
  await page.goto(url);
  await page.waitForFunction(() => document.body.classList.contains('ready'));

  // Accessible names and roles, and the focus where the dialog starts.
  const nodes = await accessibleNodes(page);
  for (const [role, name] of expectedNames) {
    check(nodes.some((node) => node.role === role && node.name === name),
          `accessible ${role} "${name}"`);
  }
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
  check(history.includes('1+2') && history.includes('3'), 'the history shows 1+2 and 3', history);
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
  check(longResult !== '',
        `a line of a million characters answers (${Date.now() - started} ms)`, longResult);

  // Help: Alt+H opens it modally with its text, Enter closes it.
  await page.keyboard.press('Alt+H');
  await page.locator('dialog#info[open]').waitFor();
  const helpText = await value(page, 'HelpTextEdit');
  check(helpText.length > 200, 'Alt+H shows the help text');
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
  // The presenter clears the history once the question's dialog has closed, a moment later.
  await page.waitForFunction(() => document.getElementById('HistoryEdit').value === '', null,
                             {timeout: 5000}).catch(() => {});
  check(await value(page, 'HistoryEdit') === '', 'Yes clears the history', await value(page, 'HistoryEdit'));

  // A file of random bytes: the failure message with its OK button.
  const randomPath = join(scratch, 'random.tul');
  writeFileSync(randomPath, Buffer.from(Array.from({length: 4096}, (_, index) => (index * 7919 + 13) % 256)));
  const failure = await load(randomPath, 'OK');
  check(failure.caption === 'Termulo' && failure.text.length > 0, 'random bytes give the load message', failure);

  // A cancelled load leaves everything as it was.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'),
                                       page.locator('#LoadButton').click()]);
  await chooser.setFiles([]);
  await page.waitForTimeout(200);
  check(!(await page.evaluate(() => document.getElementById('message').open)), 'a cancelled load asks nothing');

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
