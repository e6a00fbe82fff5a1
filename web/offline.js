// Offline and fast once loaded: the service worker (sw.js) keeps the site's
// files. It is registered once the program first waits for a key, so that
// its copies are fetched after the start, not beside it. When a new version
// of the site has come in the background, the page says that its next start
// brings it.
const UPDATE_TEXT = 'Je připravena nová verze Plovenky: projeví se při příštím spuštění stránky.';

let asked = false;
export function keepOffline() {
  if (asked) return;
  asked = true;
  if (!('serviceWorker' in navigator) || !window.isSecureContext || !location.protocol.startsWith('http')) return;
  // The version this page was built as (written into index.html by the build).
  const mine = document.documentElement.dataset.version;
  navigator.serviceWorker.addEventListener('message', (event) => {
    const version = event.data && event.data.version;
    if (!mine || !version || version === mine) return;
    const el = document.getElementById('update');
    if (!el) return;
    el.textContent = UPDATE_TEXT;
    el.hidden = false;
    document.body.dataset.update = version;
  });
  navigator.serviceWorker
    .register('sw.js')
    .then((registration) => {
      // One that took over before this page listened is asked.
      if (registration.active) registration.active.postMessage('version');
    })
    .catch(() => {});
}
