// A project that travels as a link: the page's address with the file's name
// and exact bytes in its fragment, which the browser never sends to the
// server. The fragment is
//   #share=1.<name>.<size>.<crc>.<bytes>
// with the name (UTF-8) and the bytes in base64url, the size in bytes and
// the CRC-32 of the bytes in hexadecimal, so that a link cut short or
// altered on its way is told apart from a good one.
//
// Opening such a link asks whether to add the project to the folder (and,
// where a file of that name is there, whether to replace it); the name is
// checked as an upload's is, by the program itself (page.js hands over its
// check). Once the link is answered, the fragment leaves the address.

const PREFIX = '#share=';
const VERSION = '1';
// The largest project a link carries: far above any real project (a few
// hundred bytes), far below the address lengths browsers and messengers
// take (some 64 K characters).
export const MAX_SHARED_BYTES = 32768;
const MAX_FRAGMENT = PREFIX.length + 1024 + Math.ceil((MAX_SHARED_BYTES * 4) / 3) + 64;

const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
const VALUE = new Map([...ALPHABET].map((c, i) => [c, i]));

export function toBase64url(bytes) {
  let out = '';
  for (let i = 0; i < bytes.length; i += 3) {
    const n = (bytes[i] << 16) | ((bytes[i + 1] || 0) << 8) | (bytes[i + 2] || 0);
    const chars = Math.min(4, Math.ceil(((bytes.length - i) * 4) / 3));
    for (let k = 0; k < chars; k++) out += ALPHABET[(n >> (18 - 6 * k)) & 63];
  }
  return out;
}

// The bytes of `text`, or null where it is no base64url (a character
// outside the alphabet, a length no bytes give, or bits left over).
export function fromBase64url(text) {
  if (text.length % 4 === 1) return null;
  const out = new Uint8Array(Math.floor((text.length * 3) / 4));
  let at = 0;
  for (let i = 0; i < text.length; i += 4) {
    const group = text.slice(i, i + 4);
    let n = 0;
    for (let k = 0; k < 4; k++) {
      const v = k < group.length ? VALUE.get(group[k]) : 0;
      if (v === undefined) return null;
      n = (n << 6) | v;
    }
    const bytes = group.length - 1;
    // Bits past the last byte are zero in every encoding of it.
    if (bytes < 3 && (n & ((1 << (8 * (3 - bytes))) - 1)) !== 0) return null;
    for (let k = 0; k < bytes; k++) out[at++] = (n >> (16 - 8 * k)) & 255;
  }
  return out;
}

let crcTable = null;
export function crc32(bytes) {
  if (!crcTable) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
      let c = n;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xffffffff;
  for (const b of bytes) crc = crcTable[(crc ^ b) & 255] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

function sizeText(n) {
  return n.toLocaleString('cs-CZ') + ' B';
}

// The address `base` (the page's own) carrying the file.
export function linkFor(base, name, bytes) {
  const url = new URL(base);
  url.hash =
    PREFIX.slice(1) +
    [VERSION, toBase64url(new TextEncoder().encode(name)), bytes.length, crc32(bytes).toString(16).padStart(8, '0'), toBase64url(bytes)].join('.');
  return url.href;
}

// What the fragment `hash` (location.hash) carries: null when it is no
// shared file, {name, bytes} for a sound one, {refused} with the reason
// (Czech) for a damaged or oversized one.
export function readFragment(hash) {
  if (!hash.startsWith(PREFIX)) return null;
  const damaged = (why) => ({ refused: 'odkaz je poškozený (' + why + '). Nechte si poslat nový.' });
  if (hash.length > MAX_FRAGMENT) {
    return { refused: 'odkaz je delší, než jaký stránka přijme: nese-li projekt, je větší než ' + sizeText(MAX_SHARED_BYTES) + '.' };
  }
  const parts = hash.slice(PREFIX.length).split('.');
  if (parts[0] !== VERSION) return damaged('neznámá verze odkazu');
  if (parts.length !== 5) return damaged('chybí jeho části');
  const [, nameText, sizeField, crcField, bytesText] = parts;
  if (!/^(0|[1-9][0-9]{0,9})$/.test(sizeField) || !/^[0-9a-f]{8}$/.test(crcField)) return damaged('chybná velikost nebo kontrolní součet');
  const size = Number(sizeField);
  if (size > MAX_SHARED_BYTES) {
    return { refused: 'projekt v odkazu má ' + sizeText(size) + ', stránka přijme nejvýše ' + sizeText(MAX_SHARED_BYTES) + '.' };
  }
  const nameBytes = fromBase64url(nameText);
  let name = null;
  try {
    name = nameBytes && nameBytes.length ? new TextDecoder('utf-8', { fatal: true }).decode(nameBytes) : null;
  } catch (e) {
    name = null;
  }
  if (name === null) return damaged('chybný název souboru');
  const bytes = fromBase64url(bytesText);
  if (!bytes) return damaged('chybné znaky v obsahu');
  if (bytes.length !== size) {
    return damaged('nese ' + sizeText(bytes.length) + ' z ' + sizeText(size) + ', nejspíš byl zkrácen');
  }
  if (crc32(bytes) !== parseInt(crcField, 16)) return damaged('obsah nesouhlasí s kontrolním součtem');
  return { name, bytes };
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

// The sharing of the file panel and the links that come to the page.
// `deps`: storage (storage.js), checkName(name) -> the program's answer
// for an uploaded name, nameRefusal(answer) -> why it is refused (Czech)
// or null, opened(answer) -> how the program opens a stored project
// (Czech), say(text) (the panel's message), showPanel(), done() (the keys
// go back to the console), askToKeepFiles().
export function setUpSharing(deps) {
  const { storage } = deps;
  const message = document.getElementById('file-message');

  // The field with the last link made, for the pupil to select and copy,
  // and the question a link asks (a modal dialog of the page, not the
  // console): made when first needed, so that the start has none of them.
  let field = null;
  function linkField() {
    if (!field) {
      const para = document.createElement('p');
      para.id = 'share-link';
      para.hidden = true;
      const label = document.createElement('label');
      label.htmlFor = 'share-url';
      const input = document.createElement('textarea');
      input.id = 'share-url';
      input.readOnly = true;
      input.rows = 2;
      input.spellcheck = false;
      input.addEventListener('focus', () => input.select());
      para.append(label, input);
      message.after(para);
      field = { para, label, input };
    }
    return field;
  }

  let dialogParts = null;
  function dialogOf() {
    if (!dialogParts) {
      const dialog = document.createElement('dialog');
      dialog.id = 'shared';
      dialog.setAttribute('aria-labelledby', 'shared-text');
      const text = document.createElement('p');
      text.id = 'shared-text';
      const yes = document.createElement('button');
      yes.type = 'button';
      const no = document.createElement('button');
      no.type = 'button';
      const buttons = document.createElement('p');
      buttons.append(yes, ' ', no);
      dialog.append(text, buttons);
      document.body.appendChild(dialog);
      dialogParts = { dialog, text, yes, no };
    }
    return dialogParts;
  }

  // Asks `question`; resolves true for `yesLabel`, false for the other
  // button or Escape. With no yesLabel it only tells, with `noLabel`.
  function ask(question, yesLabel, noLabel) {
    const { dialog, text, yes, no } = dialogOf();
    text.textContent = question;
    yes.textContent = yesLabel || '';
    yes.hidden = !yesLabel;
    no.textContent = noLabel;
    return new Promise((resolve) => {
      const answer = (value) => {
        yes.onclick = null;
        no.onclick = null;
        dialog.onclose = null;
        if (dialog.open) dialog.close();
        resolve(value);
      };
      yes.onclick = () => answer(true);
      no.onclick = () => answer(false);
      dialog.onclose = () => answer(false);
      dialog.showModal();
      (yesLabel ? yes : no).focus();
    });
  }

  // The address without its fragment, as a reload should see it.
  function forgetLink() {
    const url = new URL(location.href);
    url.hash = '';
    history.replaceState(history.state, '', url.href.replace(/#$/, ''));
  }

  let offering = false;
  async function offer() {
    const shared = readFragment(location.hash);
    if (!shared || offering) return;
    offering = true;
    try {
      await offerShared(shared);
    } finally {
      offering = false;
      deps.done();
    }
  }

  async function offerShared(shared) {
    if (shared.refused) {
      await ask('Projekt z odkazu nelze přidat: ' + shared.refused, null, 'Zavřít');
      forgetLink();
      return;
    }
    const { name, bytes } = shared;
    let answer;
    try {
      answer = await deps.checkName(name);
    } catch (e) {
      console.warn('Plovenka: the name of a shared project could not be checked', e);
      await ask('Projekt ' + name + ' z odkazu se nepodařilo ověřit, a tak nebyl přidán. Zkuste stránku načíst znovu.', null, 'Zavřít');
      return;
    }
    const refusal = answer.kind === 'project' ? null : deps.nameRefusal(answer) || 'odkaz nenese projekt (.swi).';
    if (refusal) {
      await ask('Soubor ' + name + ' z odkazu nelze přidat: ' + refusal, null, 'Zavřít');
      forgetLink();
      return;
    }
    const storeName = answer.storeName;
    // The folder's file of that name, as it is now: null, or {size, bytes}.
    const current = async () => {
      const f = (await storage.list()).find((g) => g.name === storeName);
      return f ? { size: f.size, bytes: (await storage.read(storeName)) || new Uint8Array(0) } : null;
    };
    const what = 'Odkaz nese projekt ' + storeName + ' (' + sizeText(bytes.length) + ').';
    // Asked again should another tab change the file meanwhile: a file the
    // pupil has not seen is never replaced.
    for (;;) {
      let existing;
      try {
        existing = await current();
      } catch (e) {
        console.warn('Plovenka: the folder could not be read', e);
        await ask('Seznam souborů se nepodařilo načíst, a tak projekt ' + name + ' nebyl přidán.', null, 'Zavřít');
        return;
      }
      if (existing && sameBytes(existing.bytes, bytes)) {
        await ask(what + ' Ve složce už je, se stejným obsahem.', null, 'Zavřít');
        forgetLink();
        return;
      }
      const wanted = existing
        ? await ask(
            what + ' Ve složce už je soubor ' + storeName + ' (' + sizeText(existing.size) + ') s jiným obsahem. Nahradit jej projektem z odkazu?',
            'Nahradit',
            'Ponechat dosavadní',
          )
        : await ask(what + ' Přidat jej do složky?', 'Přidat', 'Nepřidávat');
      if (!wanted) {
        forgetLink();
        return;
      }
      let now;
      try {
        now = await current();
      } catch (e) {
        now = undefined;
      }
      const unchanged = now === null ? existing === null : !!(now && existing && sameBytes(now.bytes, existing.bytes));
      if (unchanged) break;
    }
    try {
      await storage.write(storeName, bytes, Date.now());
    } catch (e) {
      console.warn('Plovenka: storing ' + storeName + ' failed', e);
      const full = e && e.name === 'QuotaExceededError';
      await ask((full ? 'V úložišti prohlížeče není místo' : 'Projekt se nepodařilo uložit') + ', a tak nebyl přidán.', null, 'Zavřít');
      return;
    }
    forgetLink();
    deps.askToKeepFiles();
    deps.showPanel();
    deps.say('Projekt ' + storeName + ' z odkazu je přidán. V programu jej otevřete volbou „Otevřít projekt“ a ' + deps.opened(answer) + '.');
  }

  window.addEventListener('hashchange', offer);
  offer();

  // The link of the stored project `name`: into the clipboard where the
  // browser lets it, and into the field in any case.
  async function share(name) {
    const bytes = await storage.read(name);
    if (!bytes) return;
    const { para, label, input } = linkField();
    if (bytes.length > MAX_SHARED_BYTES) {
      para.hidden = true;
      deps.say('Projekt ' + name + ' má ' + sizeText(bytes.length) + ', odkaz unese nejvýše ' + sizeText(MAX_SHARED_BYTES) + '. Stáhněte jej a předejte jako soubor.');
      return;
    }
    const link = linkFor(location.href, name, bytes);
    label.textContent = 'Odkaz na projekt ' + name + ':';
    input.value = link;
    para.hidden = false;
    let copied = false;
    try {
      if (navigator.clipboard && window.isSecureContext) {
        await navigator.clipboard.writeText(link);
        copied = true;
      }
    } catch (e) {
      copied = false;
    }
    deps.say(
      (copied ? 'Odkaz na projekt ' + name + ' je ve schránce; je také v poli níže.' : 'Odkaz na projekt ' + name + ' zkopírujte z pole níže.') +
        ' Kdo jej otevře, dostane nabídku přidat si projekt do svých souborů.',
    );
  }

  return { share };
}
