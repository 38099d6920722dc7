// The page side of the program's web channel, as small as the pages need:
// fetch the published objects, then call their methods by name.
var inkfarnChannel = (function () {
  var Init = 3, Idle = 4, Invoke = 6, Response = 10;
  var nextId = 1, pending = {};

  function Proxy(transport, name, info) {
    var methods = {};
    (info.methods || []).forEach(function (m) {
      var plain = String(m[0]).split("(")[0];
      if (!(plain in methods)) methods[plain] = m[1];
    });
    this.invoke = function (method, args, done) {
      if (!(method in methods)) return false;
      var id = nextId++;
      if (done) pending[id] = done;
      transport.send(JSON.stringify({ type: Invoke, object: name, method: methods[method], args: args || [], id: id }));
      return true;
    };
  }

  function connect(ready) {
    if (typeof qt === "undefined" || !qt.webChannelTransport) return false;
    var transport = qt.webChannelTransport;
    transport.onmessage = function (message) {
      var data = typeof message.data === "string" ? JSON.parse(message.data) : message.data;
      if (data.type !== Response || !(data.id in pending)) return;
      var done = pending[data.id];
      delete pending[data.id];
      done(data.data);
    };
    var id = nextId++;
    pending[id] = function (objects) {
      var proxies = {};
      Object.keys(objects || {}).forEach(function (name) {
        proxies[name] = new Proxy(transport, name, objects[name]);
      });
      transport.send(JSON.stringify({ type: Idle }));
      ready(proxies);
    };
    transport.send(JSON.stringify({ type: Init, id: id }));
    return true;
  }

  return { connect: connect };
})();
